/*
 * Adds a row of colour swatches to the shared form and writes name, description and colour into a
 * tag. The owner hands over a record, or none for a new tag, and then calls setValues() to fill
 * the form. On a save the base class calls apply(), and m_unsaved keeps what is needed to undo
 * that until the save succeeds. The swatches hold the chosen colour themselves; no separate field
 * stores it.
 */
#include "categories/TagEditControl.h"

#include "categories/EditorNameCheck.h"
#include "model/NWData.h"
#include "model/TagColors.h"
#include "platform/Strings.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A round swatch of a tag colour, ringed while it is the chosen one.
class ColorSwatch : public QToolButton {
public:
    ColorSwatch(QColor fill, QColor line, QWidget *parent)
        : QToolButton(parent), m_fill(std::move(fill)), m_line(std::move(line))
    {
        setCheckable(true);
        setFixedSize(26, 26);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Paints everything itself, without the base class, so no button frame shows. In the 26 pixel
    // square the disc is 16 across and the ring 23, which leaves a narrow gap between them.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF well = QRectF(rect()).adjusted(5, 5, -5, -5);
        painter.setPen(QPen(m_line, 1));
        painter.setBrush(m_fill);
        painter.drawEllipse(well);
        if (isChecked()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        }
    }

private:
    QColor m_fill;
    QColor m_line;
};

} // namespace

TagEditControl::TagEditControl(QWidget *parent)
    : NameDescEditor({platform::localized("A tag name name cannot be empty!"),
                      platform::localized("A tag with the same name already exists!"), QStringLiteral("TagRecordSave")},
                     parent)
{
    const QMap<QString, QColor> colors = TagColors::makeTagColors();
    auto *box = new QFrame(this);
    box->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 4, 8, 4);
    for (const QString &name : TagColors::colorNames()) {
        // The outline colour is stored in the same map under the name with "_LINE" added.
        auto *swatch = new ColorSwatch(colors.value(name), colors.value(name + QStringLiteral("_LINE")), box);
        swatch->setToolTip(name);
        swatch->setObjectName(name);
        row->addWidget(swatch);
        m_buttons.append(swatch);
        // A checkable button has already flipped itself when clicked arrives, so the handler sets
        // the state anew instead of relying on it.
        connect(swatch, &QToolButton::clicked, this, [this, swatch] {
            // Exactly one colour is on: a click on the one that is on keeps it on.
            allButtonsOff();
            swatch->setChecked(true);
        });
    }
    row->addStretch(1);
    extraArea()->addWidget(box);
    allButtonsOff();
    setButtonForColor(QStringLiteral("WHITE"));
}

void TagEditControl::allButtonsOff()
{
    for (QAbstractButton *button : std::as_const(m_buttons))
        button->setChecked(false);
}

QAbstractButton *TagEditControl::colorButton(const QString &colorName) const
{
    // The position in colorNames() serves as the index into m_buttons, which holds because the
    // constructor adds one button for each name in that order.
    const int index = int(TagColors::colorNames().indexOf(colorName));
    return index >= 0 ? m_buttons.at(index) : nullptr;
}

void TagEditControl::setButtonForColor(const QString &colorName)
{
    allButtonsOff();
    if (QAbstractButton *button = colorButton(colorName))
        button->setChecked(true);
}

// A tag whose colour is not among the names shows no swatch on, so saving it without a pick writes
// "WHITE".
QString TagEditControl::getColorName() const
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->isChecked())
            return TagColors::colorNames().at(i);
    }
    return QStringLiteral("WHITE");
}

void TagEditControl::setValues()
{
    if (m_tagRecord) {
        setFields(platform::localized("Edit category tag"), m_tagRecord->name().value_or(QString()),
                  m_tagRecord->desc().value_or(QString()));
        setButtonForColor(m_tagRecord->hexColorString().value_or(QString()));
    } else {
        // The swatches are left as they are: a fresh editor has white on from the constructor.
        setFields(platform::localized("Add a new category tag"), QString(), QString());
    }
}

QStringList TagEditControl::otherNames() const
{
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (!model)
        return {};
    // The edited record is passed along so that a tag keeping its own name does not count as a
    // duplicate.
    return EditorNameCheck::otherNames(model->tags(), m_tagRecord,
                                       [](const QLX_TagsPtr &tag) { return tag->name().value_or(QString()); });
}

void TagEditControl::apply(const QString &name, const QString &desc)
{
    const QString color = getColorName();
    // Must come before the insert and the setters, as it notes the state to go back to. A null
    // record here means the tag is about to be added.
    m_unsaved.noteBefore(m_tagRecord);
    // The new tag becomes the edited record, so a retry after a failed save changes it instead of
    // inserting a second one.
    if (!m_tagRecord)
        m_tagRecord = NWData::shared().insertNewTag(name, desc, color);
    m_tagRecord->setName(name);
    m_tagRecord->setDesc(desc);
    m_tagRecord->setHexColorString(color);
}

bool TagEditControl::putBackUnsavedChange()
{
    // The callback serves the case of a tag this editor added: undoing that means deleting it from
    // the store.
    return m_unsaved.putBack(m_tagRecord, [](const QLX_TagsPtr &added) { NWData::shared().deleteTagRecord(added); });
}

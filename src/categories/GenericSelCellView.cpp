/*
 * Builds one list row and fills it from a shared record. The constructor creates the widgets once;
 * setRecord then decides whether the picture or the emoji label shows, testing in this order:
 * no-picture mode, emoji, the record's image, the named fallback. The tick is only read from the
 * record here; writing it back is left to whoever connects to the check box.
 */
#include "categories/GenericSelCellView.h"

#include "widgets/AvatarImageView.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NamedColors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

GenericSelCellView::GenericSelCellView(QWidget *parent)
    : QWidget(parent)
{
    m_select = new QCheckBox(this);
    m_photo = new AvatarImageView(this);
    m_photo->setFixedSize(30, 30);
    m_emoji = new QLabel(this);
    m_emoji->setFixedSize(30, 30);
    m_emoji->setAlignment(Qt::AlignCenter);
    QFont emojiFont = m_emoji->font();
    emojiFont.setPointSizeF(emojiFont.pointSizeF() + 6);
    m_emoji->setFont(emojiFont);
    m_name = new QLabel(this);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_desc = new QLabel(this);
    QPalette secondary = m_desc->palette();
    secondary.setColor(QPalette::WindowText, NamedColors::color(QStringLiteral("SecondaryText"), this));
    m_desc->setPalette(secondary);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(m_name);
    texts->addWidget(m_desc);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->addWidget(m_select);
    layout->addWidget(m_photo);
    layout->addWidget(m_emoji);
    layout->addLayout(texts, 1);
}

void GenericSelCellView::setRecord(const GenericSelectionRecordPtr &record, bool multiSelect,
                                   const QString &unknownImageName)
{
    m_record = record;
    m_name->setText(record->name);
    m_desc->setText(record->subtitle);
    m_select->setVisible(multiSelect);
    {
        // Setting the tick emits toggled, and the pick list writes that signal into the record its
        // connection captured; blocking it keeps filling the row from counting as a user's tick.
        const QSignalBlocker quiet(m_select);
        m_select->setChecked(record->isSelected);
    }
    // In this mode the record's image is ignored, yet an emoji still shows; a row without one has
    // neither widget visible.
    if (unknownImageName == QLatin1String("Empty")) {
        m_photo->hide();
        m_emoji->setVisible(!record->emoji.isEmpty());
        m_emoji->setText(record->emoji);
        return;
    }
    m_photo->show();
    m_photo->setAVImage(QImage(), true);
    if (!record->emoji.isEmpty()) {
        m_photo->hide();
        m_emoji->show();
        m_emoji->setText(record->emoji);
        return;
    }
    m_emoji->hide();
    m_photo->setBorderWidth(2.0);
    m_photo->setBorderColor(QColor::fromRgbF(1.0f, 149.0f / 255.0f, 0.0f, 0.5f));
    if (!record->image.isNull()) {
        m_photo->setAVImage(record->image, false);
    } else {
        // A caller's picture name that is not one of ours shows the empty well.
        const QIcon named = unknownImageName.isEmpty() ? QIcon() : ImageStateButton::image(unknownImageName);
        // 60 is twice the side of the 30 by 30 photo field; a name that gave no icon ends as a
        // null image.
        m_photo->setAVImage(named.isNull() ? QImage() : named.pixmap(60, 60).toImage(), true);
    }
}

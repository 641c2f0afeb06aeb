#include "records/NWCategoryLogCellView.h"

#include "widgets/NamedColors.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "platform/Strings.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

NWCategoryLogCellView::NWCategoryLogCellView(QWidget *parent)
    : QWidget(parent)
{
    m_currencyFlag = new QLabel(this);
    m_currencyFlag->setFixedWidth(22);
    m_currencyFlag->setAlignment(Qt::AlignCenter);
    m_categoryLabel = new QLabel(this);
    m_categoryLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_valueLabel = new NWTableTextField(this);
    m_valueLabel->setFrame(false);
    m_valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_valueLabel->setMinimumWidth(110);
    m_exchangeRateField = new NWNonTabTableTextField(this);
    m_exchangeRateField->setFrame(false);
    m_exchangeRateField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_exchangeRateField->setFixedWidth(72);
    m_exchangeRateField->setEnabled(false);
    // Only a foreign row with an amount has a rate to edit; elsewhere the field stays flat.
    m_exchangeRateField->setStyleSheet(QStringLiteral("QLineEdit:disabled { background: transparent; }"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->setSpacing(6);
    layout->addWidget(m_currencyFlag);
    layout->addWidget(m_categoryLabel, 1);
    layout->addWidget(m_valueLabel);
    layout->addWidget(m_exchangeRateField);
    updateValueColor();
    updateRateColor();
}

void NWCategoryLogCellView::setAsAsset(bool asset)
{
    // Rows are refilled at every opening of the editor; a new palette restyles the fields.
    if (asset == m_isAsset)
        return;
    m_isAsset = asset;
    updateValueColor();
}

void NWCategoryLogCellView::setPrepulated(bool prePopulated)
{
    if (prePopulated == m_isPrePopulated)
        return;
    m_isPrePopulated = prePopulated;
    updateValueColor();
}

void NWCategoryLogCellView::setValueUnread(bool unread, const QString &why)
{
    if (unread)
        m_valueLabel->setToolTip(why.isEmpty() ? platform::localized("Not a number") : why);
    if (unread == m_valueUnread)
        return;
    m_valueUnread = unread;
    if (!unread)
        m_valueLabel->setToolTip(QString());
    updateValueColor();
}

void NWCategoryLogCellView::setRateUnread(bool unread, const QString &why)
{
    m_exchangeRateField->setToolTip(unread ? (why.isEmpty() ? platform::localized("Not a number") : why) : QString());
    if (unread == m_rateUnread)
        return;
    m_rateUnread = unread;
    updateRateColor();
}

void NWCategoryLogCellView::setUncounted(bool uncounted)
{
    if (uncounted == m_uncounted)
        return;
    m_uncounted = uncounted;
    QFont font = m_valueLabel->font();
    font.setItalic(uncounted);
    m_valueLabel->setFont(font);
    m_exchangeRateField->setPlaceholderText(uncounted ? platform::localized("rate?") : QString());
    const QString why = uncounted ? platform::localized("Not counted: type the exchange rate") : QString();
    m_exchangeRateField->setToolTip(why);
    if (!m_valueUnread)
        m_valueLabel->setToolTip(why);
    updateValueColor();
}

QColor NWCategoryLogCellView::valueColor() const
{
    if (m_valueUnread)
        return NamedColors::color(QStringLiteral("ErrorText"), this);
    if (m_uncounted)
        return NamedColors::color(QStringLiteral("UncountedText"), this);
    return valueColorFor(m_isAsset, m_isPrePopulated);
}

QColor NWCategoryLogCellView::valueColorFor(bool asset, bool prePopulated)
{
    if (prePopulated)
        return QColor::fromRgbF(0.7f, 0.7f, 0.7f, 1.0f);
    return asset ? QColor::fromRgbF(0.37f, 0.77f, 0.39f, 1.0f) : QColor::fromRgbF(0.99f, 0.31f, 0.49f, 1.0f);
}

namespace {

// The value field's palette for a text colour: only the roles it sets, the rest resolved from
// the field's own. Kept per colour while the application's palette stays: every opening of
// the record editor recolours a few hundred fields, and building the same palette again for
// each cost more than giving it.
const QPalette &valuePaletteFor(const QColor &text)
{
    static qint64 applicationKey = 0;
    static QHash<QRgb, QPalette> kept;
    const QPalette application = QApplication::palette();
    if (application.cacheKey() != applicationKey) {
        applicationKey = application.cacheKey();
        kept.clear();
    }
    auto found = kept.find(text.rgba());
    if (found != kept.end())
        return *found;
    QPalette colours;
    colours.setColor(QPalette::Text, text);
    // The table hides its own selection colour (its rows draw their selection); a field's
    // selected text must still show, so that the user sees that typing replaces it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::Highlight, application.color(group, QPalette::Highlight));
        colours.setColor(group, QPalette::HighlightedText, application.color(group, QPalette::HighlightedText));
    }
    return *kept.insert(text.rgba(), colours);
}

} // namespace

void NWCategoryLogCellView::updateValueColor()
{
    m_valueLabel->setPalette(valuePaletteFor(valueColor()));
}

void NWCategoryLogCellView::updateRateColor()
{
    const QPalette application = QApplication::palette();
    QPalette rate = m_exchangeRateField->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        rate.setColor(group, QPalette::Text,
                      m_rateUnread ? NamedColors::color(QStringLiteral("ErrorText"), this)
                                   : application.color(group, QPalette::Text));
    }
    rate.setColor(QPalette::PlaceholderText, NamedColors::color(QStringLiteral("UncountedText"), this));
    rate.setColor(QPalette::Highlight, application.color(QPalette::Highlight));
    rate.setColor(QPalette::HighlightedText, application.color(QPalette::HighlightedText));
    m_exchangeRateField->setPalette(rate);
}

void NWCategoryLogCellView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (NamedColors::isPaletteChange(event)) {
        updateValueColor();
        updateRateColor();
    }
}

void NWCategoryLogCellView::mouseDownForTextFields(QMouseEvent *event)
{
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
        return;
    const QPoint position = event->position().toPoint();
    for (QObject *child : children()) {
        auto *field = qobject_cast<QLineEdit *>(child);
        if (field && field->geometry().contains(position))
            field->setFocus(Qt::MouseFocusReason);
    }
}

void NWCategoryLogCellView::mousePressEvent(QMouseEvent *event)
{
    // Not taken here: the table selects the row and starts the value's edit.
    event->ignore();
}

/*
 * Shows an amount above a month and year line in a small view, and can wrap that view in a
 * popover. createValuePopover() fills the view through a callback and gives the same callback to
 * the popover's will-show block, so the values can be refreshed for a showing. The setters keep
 * the amount's colour, and the integer form also keeps the year and month, which the info button
 * posts as a notification when clicked. That button is added at show time if a flag asks for it.
 */
#include "widgets/NSPLotPointAnnotationController.h"

#include "widgets/ElidedLabel.h"
#include "widgets/FigureLabel.h"
#include "widgets/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NWDetailRecordInfo.h"
#include "widgets/PopoverController.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLocale>

namespace {
constexpr int ViewWidth = 230;
constexpr int ViewHeight = 56;
} // namespace

NSPLotPointAnnotationController::NSPLotPointAnnotationController(QWidget *parent)
    : QWidget(parent)
{
    resize(ViewWidth, ViewHeight);
    m_amount = new FigureLabel(this);
    addLine(m_amount, 6, 15.0, QFont::DemiBold);
    m_monthLine = new ElidedLabel(this);
    addLine(m_monthLine, 30, 11.0, QFont::Normal);
    applyLineColors();
}

NSPLotPointAnnotationController::~NSPLotPointAnnotationController() = default;

QColor NSPLotPointAnnotationController::valuePopupBackground()
{
    return WindowAppearance::isDark(QApplication::palette()) ? QColor(44, 46, 50) : QColor(250, 250, 250);
}

// The font is settled first because the label's height is computed from it. The width is 230 - 12
// - 30 = 188, so a line starting at x 12 ends at 200, short of the info button at 205.
void NSPLotPointAnnotationController::addLine(QLabel *label, int top, double pointSize, QFont::Weight weight)
{
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    // Room on the right for the info button.
    label->setGeometry(12, top, ViewWidth - 12 - 30, QFontMetrics(font).height() + 2);
}

QSize NSPLotPointAnnotationController::sizeHint() const
{
    return QSize(ViewWidth, height());
}

void NSPLotPointAnnotationController::applyLineColors()
{
    const bool dark = WindowAppearance::isDark(QApplication::palette());
    QPalette p = m_monthLine->palette();
    p.setColor(QPalette::WindowText, dark ? QColor(200, 200, 200) : QColor(90, 90, 90));
    m_monthLine->setPalette(p);
    // Until a setter has passed a valid colour, as during construction, the amount keeps the text
    // colour of its own palette.
    if (m_amountColor.isValid()) {
        QPalette a = m_amount->palette();
        a.setColor(QPalette::WindowText, m_amountColor);
        m_amount->setPalette(a);
    }
}

// Takes ready-made texts and leaves m_year and m_month untouched; the pair that the info button
// posts is set by setValuesWithIntAmount().
void NSPLotPointAnnotationController::setValuesWithAmount(const QString &amount, const QString &year,
                                                         const QString &month, const QColor &color)
{
    m_amountColor = color;
    m_amount->setText(amount);
    m_monthLine->setText(QStringLiteral("%1 %2").arg(month, year));
    applyLineColors();
}

void NSPLotPointAnnotationController::setValuesWithIntAmount(const QString &amount, int year, int month,
                                                            const QColor &color)
{
    m_amountColor = color;
    m_year = year;
    m_month = month;
    m_amount->setText(amount);
    // The first of the month serves only to get the short month name in the default locale: 2024
    // and 3 give "Mar 2024" in English. A month such as 0 or 13 makes the date invalid, and the
    // name stays empty while the year is still shown.
    const QDate date(year, month, 1);
    const QString monthName = date.isValid() ? QLocale().toString(date, QStringLiteral("MMM")) : QString();
    m_monthLine->setText(QStringLiteral("%1 %2").arg(monthName, QString::number(year)));
    applyLineColors();
}

void NSPLotPointAnnotationController::addInfoButton()
{
    // Either flag is enough. The check on m_infoButton matters because showEvent() calls this at
    // every showing, and a second button must not be stacked on the first.
    if ((!m_showInfo && !m_showInfoButton) || m_infoButton)
        return;
    // The view owns the button as its child. At the initial height of 56 its top edge comes out at
    // 56 - 35 - 14 = 7.
    m_infoButton = new ImageStateButton(this);
    m_infoButton->setActiveImage(ImageStateButton::image(QStringLiteral("InfoNSmall")));
    m_infoButton->setRolloverImage(ImageStateButton::image(QStringLiteral("InfoRSmall")));
    m_infoButton->setPressedImage(ImageStateButton::image(QStringLiteral("InfoHSmall")));
    m_infoButton->setInactiveImage(ImageStateButton::image(QStringLiteral("InfoNSmall")));
    m_infoButton->setActiveNotKeyWindowImage(ImageStateButton::image(QStringLiteral("InfoNSmall")));
    m_infoButton->setShownImage(ImageStateButton::image(QStringLiteral("InfoNSmall")));
    m_infoButton->setToolTip(platform::localized("Show record details"));
    // 14 × 14 at (205, 35) of the y-up view: the top right corner.
    m_infoButton->setGeometry(205, height() - 35 - 14, 14, 14);
    connect(m_infoButton, &QAbstractButton::clicked, this, &NSPLotPointAnnotationController::infoABoutButtonHandler);
    m_infoButton->show();
}

void NSPLotPointAnnotationController::infoABoutButtonHandler()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("NW_SHOW_DETAILS"),
                                                       QVariant::fromValue(NWDetailRecordInfo{m_year, m_month}));
}

void NSPLotPointAnnotationController::showEvent(QShowEvent *event)
{
    // A flag set after the view was made still brings the button before it shows.
    addInfoButton();
    QWidget::showEvent(event);
}

void NSPLotPointAnnotationController::changeEvent(QEvent *event)
{
    // applyLineColors() changes the palettes of the labels and not of this view, so it does not
    // trigger this handler again.
    if (NamedColors::isPaletteChange(event))
        if (m_amount)
            applyLineColors();
    QWidget::changeEvent(event);
}

PopoverController *NSPLotPointAnnotationController::createValuePopover(
    const std::function<void(NSPLotPointAnnotationController *)> &fill, QObject *parent)
{
    auto *content = new NSPLotPointAnnotationController;
    // Filled once before the popover is made, so the content already has its values when it is
    // handed over.
    fill(content);
    PopoverController *popover = PopoverController::createWithCloseRules(content, true, true, true, parent);
    popover->setAnimates(false);
    popover->setColor(valuePopupBackground());
    // The block lives in the popover and could run after the content is gone, hence the guarded
    // pointer. It also keeps a copy of fill, so whatever fill refers to must stay alive as long as
    // the popover can still be shown.
    QPointer<NSPLotPointAnnotationController> guarded(content);
    popover->setWillShowBlock([guarded, fill](PopoverController *) {
        if (guarded)
            fill(guarded);
    });
    return popover;
}

#include "widgets/MainMenuButton.h"

#include "widgets/ReturnKeyClicks.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

MainMenuButton::MainMenuButton(QWidget *parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    // Opened from the keyboard by Return as well as by Space.
    ReturnKeyClicks::install(this);
}

void MainMenuButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The hover and pressed panel from the style, without its arrow or icon.
    option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
    option.icon = QIcon();
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    const qreal left = width() * 5.0 / 23.0;
    const qreal right = width() * 18.0 / 23.0;
    for (qreal y : {7.0, 12.0, 17.0}) {
        const qreal at = y * height() / 23.0 - 0.5;
        painter.drawLine(QPointF(left, at), QPointF(right, at));
    }
}

void MainMenuButton::changeEvent(QEvent *event)
{
    // A change of look repaints the lines in the new text colour at once.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    QToolButton::changeEvent(event);
}

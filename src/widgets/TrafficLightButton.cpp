/*
 * Paints a round window button whose look follows three things: hover, the pressed state and
 * whether its window is active. The enter and leave handlers record the hover and ask for a
 * repaint; paintEvent then takes the disc's colour from fillColor and derives the outline and
 * symbol from it.
 */
#include "widgets/TrafficLightButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

TrafficLightButton::TrafficLightButton(Kind kind, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind)
{
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(Diameter, Diameter);
    setCursor(Qt::ArrowCursor);
    switch (kind) {
    case Close: setAccessibleName(tr("Close")); break;
    case Minimize: setAccessibleName(tr("Minimise")); break;
    case Zoom: setAccessibleName(tr("Zoom")); break;
    case FullScreen: setAccessibleName(tr("Full screen")); break;
    }
}

QSize TrafficLightButton::sizeHint() const
{
    return {Diameter, Diameter};
}

QColor TrafficLightButton::fillColor() const
{
    const bool activeWindow = window() && window()->isActiveWindow();
    // In an inactive window the button is grey until the pointer is over it; a disabled one stays
    // grey even then.
    if (!isEnabled() || (!activeWindow && !m_hovered))
        return QColor(0xC8, 0xC8, 0xC8);
    switch (m_kind) {
    case Close: return QColor(0xFF, 0x5F, 0x57);
    case Minimize: return QColor(0xFE, 0xBC, 0x2E);
    case Zoom: return QColor(0x28, 0xC8, 0x40);
    case FullScreen: return QColor(0x8E, 0x8E, 0x93);
    }
    return Qt::gray;
}

void TrafficLightButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves a disc 12 wide in the 14 pixel button, with room for the outline, which reaches 0.4
    // past the disc.
    const QRectF disc = QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0);
    QColor fill = fillColor();
    // Darkened before the pens are made, so outline and symbol darken with the disc.
    if (isDown())
        fill = fill.darker(125);
    p.setPen(QPen(fill.darker(130), 0.8));
    p.setBrush(fill);
    p.drawEllipse(disc);
    if (!m_hovered || !isEnabled())
        return;

    // The symbol, in the disc's own darker shade.
    p.setPen(QPen(fill.darker(260), 1.3, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = disc.center();
    // Half the symbol's extent: 12 * 0.24 = 2.88, so the longer strokes at 1.2 times that reach
    // about 3.5 of the disc's radius of 6.
    const qreal r = disc.width() * 0.24;
    switch (m_kind) {
    case Close:
        p.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        break;
    case Minimize:
        p.drawLine(c + QPointF(-r * 1.2, 0), c + QPointF(r * 1.2, 0));
        break;
    case Zoom:
        p.drawLine(c + QPointF(-r * 1.2, 0), c + QPointF(r * 1.2, 0));
        p.drawLine(c + QPointF(0, -r * 1.2), c + QPointF(0, r * 1.2));
        break;
    case FullScreen: {
        // Two filled triangles in opposite corners; their legs stop at 0.3 r past the centre,
        // which leaves a diagonal gap between them.
        QPainterPath arrows;
        arrows.moveTo(c + QPointF(-r, -r));
        arrows.lineTo(c + QPointF(r * 0.3, -r));
        arrows.lineTo(c + QPointF(-r, r * 0.3));
        arrows.closeSubpath();
        arrows.moveTo(c + QPointF(r, r));
        arrows.lineTo(c + QPointF(-r * 0.3, r));
        arrows.lineTo(c + QPointF(r, -r * 0.3));
        arrows.closeSubpath();
        // The brush still holds the disc's fill, in which the triangles would hardly show.
        p.setBrush(fill.darker(260));
        p.drawPath(arrows);
        break;
    }
    }
}

void TrafficLightButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TrafficLightButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

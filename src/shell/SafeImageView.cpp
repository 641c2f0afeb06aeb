/*
 * Paints the dial in coordinates centred on the widget and sized by its shorter side.
 * setRotation() stores the angle and asks for a repaint; paintEvent() then turns the whole
 * coordinate system, so all the parts turn together. Later shapes cover earlier ones, so the order
 * of drawing matters.
 */
#include "shell/SafeImageView.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

SafeImageView::SafeImageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("safeLockImage"));
}

void SafeImageView::setRotation(double radians)
{
    m_rotation = radians;
    update();
}

void SafeImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves 2 pixels free on each side, so the outer half of the rim's pen is not clipped.
    const double side = std::min(width(), height()) - 4;
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    // QPainter takes degrees: pi / 2 becomes 90, clockwise on screen.
    painter.rotate(m_rotation * 180.0 / M_PI);
    // The dial of a safe: a rim, twelve notches, a knob with three spokes.
    const double r = side / 2;
    QRadialGradient rim(QPointF(-r / 3, -r / 3), r * 1.4);
    rim.setColorAt(0, QColor(236, 238, 240));
    rim.setColorAt(1, QColor(120, 126, 134));
    painter.setPen(QPen(QColor(70, 74, 80), 2));
    painter.setBrush(rim);
    painter.drawEllipse(QPointF(0, 0), r, r);
    painter.setPen(QPen(QColor(60, 64, 70), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        painter.drawLine(QPointF(std::cos(a), std::sin(a)) * r * 0.78, QPointF(std::cos(a), std::sin(a)) * r * 0.9);
    }
    painter.setBrush(QColor(88, 94, 102));
    painter.drawEllipse(QPointF(0, 0), r * 0.42, r * 0.42);
    painter.setPen(QPen(QColor(210, 214, 220), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Starts straight up, as y grows downwards: -90, 30 and 150 degrees.
        const double a = -M_PI / 2 + i * 2 * M_PI / 3;
        painter.drawLine(QPointF(0, 0), QPointF(std::cos(a), std::sin(a)) * r * 0.62);
    }
    // The index mark, so the turn can be seen.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 40, 40));
    painter.drawEllipse(QPointF(0, -r * 0.68), r * 0.07, r * 0.07);
}

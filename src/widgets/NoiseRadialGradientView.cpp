/*
 * Fills the widget with a gradient spreading from its middle, built afresh at each paint, then
 * lays the grain over it.
 */
#include "widgets/NoiseRadialGradientView.h"

#include <QPainter>
#include <QRadialGradient>
#include <cmath>

NoiseRadialGradientView::NoiseRadialGradientView(QWidget *parent)
    : NoiseView(parent)
{
}

void NoiseRadialGradientView::setAlternateBackgroundColor(const QColor &color)
{
    if (color == m_alternate)
        return;
    m_alternate = color;
    update();
}

// A 101 by 60 widget has its centre at (51, 30), half a point right of the true middle.
QPointF NoiseRadialGradientView::gradientCentre(const QSizeF &size)
{
    return QPointF(std::round(size.width() / 2), std::round(size.height() / 2));
}

// Half the diagonal, measured from the unrounded middle: 300 by 400 gives hypot(150, 200) = 250,
// which just reaches the corners.
qreal NoiseRadialGradientView::gradientRadius(const QSizeF &size)
{
    return std::hypot(size.width() / 2, size.height() / 2);
}

void NoiseRadialGradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_alternate.isValid()) {
        paintFlat(painter);
        return;
    }
    QRadialGradient gradient(gradientCentre(QSizeF(size())), gradientRadius(QSizeF(size())));
    gradient.setColorAt(0, m_alternate.toRgb());
    gradient.setColorAt(1, backgroundColor().toRgb());
    gradient.setSpread(QGradient::PadSpread); // the outer colour fills the rest
    painter.fillRect(rect(), gradient);
    // Both stops must be opaque for the faster grain drawing, so the alternate colour is handed
    // over too.
    paintNoise(painter, m_alternate);
}

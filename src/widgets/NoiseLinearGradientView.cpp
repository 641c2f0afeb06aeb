/*
 * Fills the widget with a gradient built afresh at each paint from the kept colours and direction,
 * then lays the grain over it.
 */
#include "widgets/NoiseLinearGradientView.h"

#include <QLinearGradient>
#include <QPainter>

NoiseLinearGradientView::NoiseLinearGradientView(QWidget *parent)
    : NoiseView(parent)
{
}

void NoiseLinearGradientView::setAlternateBackgroundColor(const QColor &color)
{
    if (color == m_alternate)
        return;
    m_alternate = color;
    update();
}

// The alternate colour sits at the line's start. A 200 by 100 widget with BottomToTop gives (100,
// 100) to (100, 0), so that colour lies along the bottom edge.
QLineF NoiseLinearGradientView::gradientLine(const QSizeF &size, unsigned direction)
{
    const qreal w = size.width(), h = size.height();
    switch (direction) {
    case LeftToRight: return QLineF(0, h / 2, w, h / 2);
    case TopToBottom: return QLineF(w / 2, 0, w / 2, h);
    case RightToLeft: return QLineF(w, h / 2, 0, h / 2);
    default: return QLineF(w / 2, h, w / 2, 0);
    }
}

void NoiseLinearGradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_alternate.isValid()) {
        paintFlat(painter);
        return;
    }
    const QLineF line = gradientLine(QSizeF(size()), m_direction);
    QLinearGradient gradient(line.p1(), line.p2());
    gradient.setColorAt(0, m_alternate.toRgb());
    gradient.setColorAt(1, backgroundColor().toRgb());
    painter.fillRect(rect(), gradient);
    // The second colour is passed on because one translucent stop is enough to rule out the opaque
    // drawing path.
    paintNoise(painter, m_alternate);
}

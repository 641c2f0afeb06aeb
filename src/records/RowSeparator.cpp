#include "records/RowSeparator.h"

#include <QPainter>

QGradientStops rowSeparatorGradient(const QColor &color)
{
    QColor clear = color;
    clear.setAlphaF(0);
    return {{0.0, clear}, {0.35, color}, {0.65, color}, {1.0, clear}};
}

QLinearGradient horizontalGradient(const QRectF &rect, const QGradientStops &stops)
{
    QLinearGradient gradient(rect.left(), 0, rect.right(), 0);
    gradient.setStops(stops);
    return gradient;
}

void drawRowSeparator(QPainter &painter, const QRectF &rect)
{
    // Made once and shared by every table for the rest of the run.
    static const QGradientStops stops = rowSeparatorGradient(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f));
    painter.fillRect(rect, horizontalGradient(rect, stops));
}

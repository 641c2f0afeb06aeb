/*
 * Gives the row's hover highlight and its separator one gradient shape, clear at both ends.
 */
#include "records/NWDateRowView.h"

#include "records/RowSeparator.h"

#include <QPainter>

namespace {

QGradientStops peakStops(const QColor &color)
{
    // The ends keep the colour's RGB at zero alpha, so only opacity changes along the fade.
    QColor clear = color;
    clear.setAlphaF(0);
    return {{0.0, clear}, {0.5, color}, {1.0, clear}};
}

} // namespace

QGradientStops NWDateRowView::hoverStops() const
{
    return peakStops(QColor::fromRgbF(0.99f, 0.99f, 0.8f, 0.55f));
}

void NWDateRowView::drawSeparatorInRect(QPainter &painter, const QRectF &bounds) const
{
    // Built at the first draw and reused, as the colour is fixed.
    static const QGradientStops stops = peakStops(QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.5f));
    const QRectF line = separatorRect(bounds);
    painter.fillRect(line, horizontalGradient(line, stops));
}

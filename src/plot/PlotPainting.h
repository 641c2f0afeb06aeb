#pragma once

#include "plot/PlotStyles.h"

#include <QBrush>
#include <QPen>
#include <QRectF>

class QPainter;

// Qt pens and brushes for the plot styles.
namespace PlotPainting {

QPen pen(const LineStyle &style);
// The brush of a fill over `bounds` (gradients run across it at their angle).
QBrush brush(const Fill &fill, const QRectF &bounds);
// The same brush for `painter` as it is now. A tile of another pixel ratio than the device's
// is sampled through the scale between them at every pixel, slowly; where the painter only
// moves (neither scales nor turns), the tile is sampled once, over one period of device
// pixels, and that tile is laid over the device as it is: the same pixels, copied.
QBrush brush(const Fill &fill, const QRectF &bounds, const QPainter &painter);

} // namespace PlotPainting

#pragma once

#include "plot/PlotStyles.h"

#include <QBrush>
#include <QPen>
#include <QRectF>

// Qt pens and brushes for the plot styles.
namespace PlotPainting {

QPen pen(const LineStyle &style);
// The brush of a fill over `bounds` (gradients run across it at their angle).
QBrush brush(const Fill &fill, const QRectF &bounds);

} // namespace PlotPainting

#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

// Draws many narrow bars sharing one translucent fill and one translucent outline: each is
// set opaque, pixel by pixel, into a layer of its own, and each layer is composited once at
// its colour's alpha. The raster engine blends a translucent shape at a time, handing every
// one to its fill threads and waiting for them, so hundreds of thin bars drawn one by one
// cost far more than the two composites. Answers false (drawing nothing) when the painter
// is rotated or sheared, where the caller draws the bars itself.
namespace OpaqueBarLayer {

bool draw(QPainter &painter, const QList<QRectF> &bars, const QColor &fill, const QColor &outline, double outlineWidth);

} // namespace OpaqueBarLayer

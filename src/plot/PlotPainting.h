#pragma once

#include "plot/PlotStyles.h"

#include <QBrush>
#include <QLineF>
#include <QList>
#include <QPen>
#include <QRectF>
#include <optional>

class QPainter;

// Qt pens and brushes for the plot styles.
namespace PlotPainting {

QPen pen(const LineStyle &style);
// The brush of a fill over `bounds` (gradients run across it at their angle).
QBrush brush(const Fill &fill, const QRectF &bounds);
// The same brush for `painter` as it is now. A tile of another pixel ratio than the device's
// is sampled through the scale between them at every pixel, slowly; where the painter only
// moves, or scales without turning so that a period of the tile is whole device pixels (a
// screen of two or one and a half pixels a point), the tile is sampled once, over one period
// of device pixels, and that tile is laid over the device as it is: the same pixels, copied.
QBrush brush(const Fill &fill, const QRectF &bounds, const QPainter &painter);
// That tile: one period of device pixels, which laid over the device from its origin shows
// what the brush shows. None where the brush is not made so (not a tile, a painter that
// turns, a period of a fraction of a device pixel, a tile of one pixel a point on a painter
// that only moves).
std::optional<QImage> deviceTile(const Fill &fill, const QPainter &painter);
// The brush that lays such a tile from the device's origin.
QBrush deviceTileBrush(const QImage &tile, const QPainter &painter);

// Draws `lines` with the painter's pen, pixel for pixel as QPainter::drawLine does. Without
// antialiasing, the raster engine draws a pen one pixel wide a pixel at a time, and blends
// the pixels of a translucent one on Qt's painting thread pool, a few hundred at a hand-over,
// and waits for it: a grid line across a graph cost as much as the rest of the axis. A
// horizontal or vertical line drawn with a plain, flat-capped pen of one point, on a painter
// of pixels that neither turns nor scales by a fraction, is filled here as the one rectangle
// of pixels it covers; other lines and painters draw as drawLine draws them.
void drawLines(QPainter &painter, const QList<QLineF> &lines);

// Draws the open polylines through each of `runs` (those of fewer than two points left out)
// with the painter's pen, as drawing them as one path does. The raster engine strokes a path
// at a cost that grows with the extent of the whole path (measured: a line of 360 points
// across 1800 x 640 device pixels, 5.3 ms; the same in pieces of 16 segments, 1.1 ms). With a
// solid, opaque pen with round joins, on a painter that blends at full opacity, each run is
// drawn in such pieces, flat-ended, with a dot of the line's width where two pieces meet: the
// union is the line with its round join there, and only the antialiasing of the pixels where
// two pieces overlap may differ. Other pens draw the runs as one path.
void drawPolylines(QPainter &painter, const QList<QList<QPointF>> &runs);

} // namespace PlotPainting

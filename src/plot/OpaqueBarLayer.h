#pragma once

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;
class QPen;

// Draws many bars sharing one translucent fill and one translucent outline: the bars are set
// opaque into a layer, and the layer is composited at its colour's alpha.
// The raster engine blends every translucent shape taller than a few dozen rows on its
// painting thread pool and waits for it, and it rasterises one path of many tall bars
// slower, by ten times, than the bars one by one; opaque shapes it fills on the calling
// thread. Both answer false (drawing nothing) when the painter is rotated or sheared, or paints
// on anything but a raster device (a printer, a picture), where
// the caller draws the bars itself.
namespace OpaqueBarLayer {

// Narrow bars: pixel-aligned rectangles, without antialiasing or rounding (at a few pixels
// wide neither shows), set pixel by pixel.
bool draw(QPainter &painter, const QList<QRectF> &bars, const QColor &fill, const QColor &outline, double outlineWidth);

// Bars of any width, a layer each: antialiased rectangles with rounded corners, outlined
// with `outline`; a transparent fill draws only the outlines. Also false on a painter that
// does not paint pixels (a printer, a PDF), which keeps its shapes.
bool drawRounded(QPainter &painter, const QList<QRectF> &bars, double cornerRadius, const QColor &fill,
                 const QPen &outline);

// Bars filled with `tile`, one period of device pixels laid over the device from its origin
// (PlotPainting::deviceTile): antialiased rectangles with rounded corners, without outlines,
// a layer each. A tile is blended through the engine's textures, which like a translucent
// colour go to the thread pool; here its pixels are copied into each bar's layer, weighed by
// how much of each pixel the bar covers. False on a painter that turns or shears, that scales
// to other pixels than its device's own (a widget rendered into an image of another pixel
// ratio), or does not paint pixels.
bool drawRoundedTiled(QPainter &painter, const QList<QRectF> &bars, double cornerRadius, const QImage &tile);

} // namespace OpaqueBarLayer

#pragma once

#include <QBrush>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QRegion>

#include <functional>

class QPainter;

// Painting that Qt's raster engine does on the calling thread rather than its painting
// thread pool. The engine blends a run of more than 95 rows (or of pixel runs) that is not a
// plain copy on that pool, and waits for it: an image drawn under a clip of several
// rectangles, a rectangle filled with a translucent colour, a tile or a gradient. Each
// hand-over wakes its threads and costs the main thread more than the blending itself, many
// times a frame. The same pixels, drawn in pieces the engine keeps on this thread:
namespace platform::PaintOnThisThread {

// `image` with its top-left corner at `at`, only within `region` (the painter's
// coordinates): a rectangle of the region at a time, each under a clip of its own, where the
// engine copies or blends the image directly.
void drawImage(QPainter &painter, const QPointF &at, const QImage &image, const QRegion &region);

// `rect` filled with `brush`, in bands of device rows short enough for the calling thread.
// A painter that turns, shears or antialiases fills it whole.
void fillRect(QPainter &painter, const QRectF &rect, const QBrush &brush);

// What `draw` paints over `rect` (the painter's coordinates), drawn once for each band of
// device rows under a clip of that band, for drawing this code does not make itself (a
// style's frame). The bands cover every row, above and below `rect` too. Each band runs all
// of `draw` again: for drawing that is cheap but for its pixels. A painter that turns, shears
// or antialiases draws it whole.
void inBands(QPainter &painter, const QRectF &rect, const std::function<void()> &draw);

} // namespace platform::PaintOnThisThread

#include "platform/PaintOnThisThread.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {
// The longest run the engine blends on the calling thread is 95 rows; a band under a clip
// of two rectangles is twice as many runs.
constexpr int BandRows = 40;

// Whether drawing that `toPixels` maps to `pixels` is made whole: a band's worth of rows or
// fewer, or a painter that turns, shears, flips or antialiases.
bool drawnWhole(const QPainter &painter, const QTransform &toPixels, const QRectF &pixels)
{
    return toPixels.type() > QTransform::TxScale || pixels.height() <= BandRows || toPixels.m22() <= 0.0 ||
           painter.testRenderHint(QPainter::Antialiasing);
}
} // namespace

void platform::PaintOnThisThread::drawImage(QPainter &painter, const QPointF &at, const QImage &image,
                                            const QRegion &region)
{
    for (const QRect &part : region) {
        painter.save();
        painter.setClipRect(part, Qt::IntersectClip);
        painter.drawImage(at, image);
        painter.restore();
    }
}

void platform::PaintOnThisThread::fillRect(QPainter &painter, const QRectF &rect, const QBrush &brush)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toPixels = painter.worldTransform() * QTransform::fromScale(ratio, ratio);
    const QRectF pixels = toPixels.mapRect(rect);
    // Under antialiasing a band's edge that falls between two device rows as the painter maps
    // it back (at a ratio of 1.5, say) covers that row partly from each side, and the row is
    // blended twice: such a fill is made whole.
    if (drawnWhole(painter, toPixels, pixels)) {
        painter.fillRect(rect, brush);
        return;
    }
    // Bands that meet on whole device rows: each row is filled once, by one band, as the
    // whole rectangle fills it.
    const QTransform toLogical = toPixels.inverted();
    const double top = pixels.top(), bottom = pixels.bottom();
    double from = top;
    while (from < bottom) {
        const double to = std::min(bottom, std::floor(from) + BandRows);
        painter.fillRect(toLogical.mapRect(QRectF(pixels.left(), from, pixels.width(), to - from)), brush);
        from = to;
    }
}

void platform::PaintOnThisThread::inBands(QPainter &painter, const QRectF &rect, const std::function<void()> &draw)
{
    // The device's own rows: a widget's place in its window moves them by fractions at a
    // ratio such as 1.5.
    const QTransform toPixels = painter.deviceTransform();
    const QRectF pixels = toPixels.mapRect(rect);
    if (drawnWhole(painter, toPixels, pixels)) {
        draw();
        return;
    }
    // Bands that meet on whole device rows; the first reaches up past everything, the last
    // down, and each as far to the sides: every row is drawn once, by one band.
    constexpr double Far = 1e6;
    const QTransform toLogical = toPixels.inverted();
    double from = pixels.top() - Far;
    double to = std::floor(pixels.top()) + BandRows;
    while (true) {
        const bool last = to >= pixels.bottom();
        const double end = last ? pixels.bottom() + Far : to;
        painter.save();
        painter.setClipRect(toLogical.mapRect(QRectF(pixels.left() - Far, from, pixels.width() + 2 * Far, end - from)),
                            Qt::IntersectClip);
        draw();
        painter.restore();
        if (last)
            return;
        from = to;
        to += BandRows;
    }
}

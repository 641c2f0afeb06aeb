#include "platform/PaintOnThisThread.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {
// The longest run the engine blends on the calling thread is 95 rows; a band under a clip
// of two rectangles is twice as many runs.
constexpr int BandRows = 40;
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
    if (toPixels.type() > QTransform::TxScale || pixels.height() <= BandRows || toPixels.m22() <= 0.0 ||
        painter.testRenderHint(QPainter::Antialiasing)) {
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

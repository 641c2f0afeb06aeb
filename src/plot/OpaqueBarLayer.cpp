#include "plot/OpaqueBarLayer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Sets the rectangle's pixels (clipped to the image) to `pixel`.
void fillPixels(QImage &image, const QRect &rect, QRgb pixel)
{
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line + r.left(), line + r.right() + 1, pixel);
    }
}

// A layer of `size` pixels, all transparent. Drawn at every paint of a bar chart, so its
// memory is kept: a new image each time would have the system hand over (and clear)
// fresh pages on every paint.
QImage &clearLayer(const QSize &size)
{
    thread_local QImage store;
    thread_local QImage layer;
    if (store.width() < size.width() || store.height() < size.height())
        store = QImage(std::max(store.width(), size.width()), std::max(store.height(), size.height()),
                       QImage::Format_ARGB32_Premultiplied);
    layer = QImage(store.bits(), size.width(), size.height(), store.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

} // namespace

bool OpaqueBarLayer::draw(QPainter &painter, const QList<QRectF> &bars, const QColor &fill, const QColor &outline,
                          double outlineWidth)
{
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale)
        return false;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toPixels = world * QTransform::fromScale(ratio, ratio);

    QList<QRect> pixels;
    pixels.reserve(bars.size());
    QRect bounds;
    for (const QRectF &bar : bars) {
        const QRectF mapped = toPixels.mapRect(bar);
        const QRect p(QPoint(int(std::lround(mapped.left())), int(std::lround(mapped.top()))),
                      QSize(std::max(1, int(std::lround(mapped.width()))), std::max(1, int(std::lround(mapped.height())))));
        pixels << p;
        bounds |= p;
    }
    if (bounds.isEmpty())
        return true;
    // Only what the device can show is drawn.
    if (painter.device())
        bounds &= QRect(0, 0, int(painter.device()->width() * ratio), int(painter.device()->height() * ratio));
    if (bounds.isEmpty())
        return true;

    const int line = std::max(1, int(std::lround(outlineWidth * ratio * std::sqrt(std::fabs(world.determinant())))));
    auto composite = [&](const QImage &layer, double alpha) {
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.setOpacity(painter.opacity() * alpha);
        painter.drawImage(QRectF(QPointF(bounds.topLeft()) / ratio, QSizeF(bounds.size()) / ratio), layer);
        painter.restore();
    };
    if (fill.alpha() > 0) {
        QImage &layer = clearLayer(bounds.size());
        const QRgb pixel = QColor(fill.red(), fill.green(), fill.blue()).rgba();
        for (const QRect &p : pixels)
            fillPixels(layer, p.translated(-bounds.topLeft()), pixel);
        composite(layer, fill.alphaF());
    }
    if (outline.alpha() > 0 && outlineWidth > 0.0) {
        QImage &layer = clearLayer(bounds.size());
        const QRgb pixel = QColor(outline.red(), outline.green(), outline.blue()).rgba();
        for (const QRect &p : pixels) {
            const QRect r = p.translated(-bounds.topLeft());
            fillPixels(layer, QRect(r.left(), r.top(), r.width(), std::min(line, r.height())), pixel);
            fillPixels(layer, QRect(r.left(), r.bottom() - line + 1, r.width(), std::min(line, r.height())), pixel);
            fillPixels(layer, QRect(r.left(), r.top(), std::min(line, r.width()), r.height()), pixel);
            fillPixels(layer, QRect(r.right() - line + 1, r.top(), std::min(line, r.width()), r.height()), pixel);
        }
        composite(layer, outline.alphaF());
    }
    return true;
}

#include "plot/OpaqueBarLayer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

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

QColor opaque(const QColor &color)
{
    return QColor(color.red(), color.green(), color.blue());
}

// Where the painter's layers go: its transform to device pixels and the pixels it can show.
struct LayerTarget {
    double ratio = 1.0;
    QTransform toPixels;
    QRect devicePixels;
};

std::optional<LayerTarget> layerTarget(const QPainter &painter)
{
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale)
        return std::nullopt;
    LayerTarget target;
    target.ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    target.toPixels = world * QTransform::fromScale(target.ratio, target.ratio);
    if (painter.device())
        target.devicePixels = QRect(0, 0, int(painter.device()->width() * target.ratio),
                                    int(painter.device()->height() * target.ratio));
    return target;
}

// Draws the layer, made for `bounds` (device pixels), at `alpha` of the painter's opacity.
void composite(QPainter &painter, const LayerTarget &target, const QRect &bounds, const QImage &layer, double alpha)
{
    painter.save();
    painter.setWorldTransform(QTransform());
    painter.setOpacity(painter.opacity() * alpha);
    painter.drawImage(QRectF(QPointF(bounds.topLeft()) / target.ratio, QSizeF(bounds.size()) / target.ratio), layer);
    painter.restore();
}

} // namespace

bool OpaqueBarLayer::draw(QPainter &painter, const QList<QRectF> &bars, const QColor &fill, const QColor &outline,
                          double outlineWidth)
{
    const std::optional<LayerTarget> target = layerTarget(painter);
    if (!target)
        return false;

    QList<QRect> pixels;
    pixels.reserve(bars.size());
    QRect bounds;
    for (const QRectF &bar : bars) {
        const QRectF mapped = target->toPixels.mapRect(bar);
        const QRect p(QPoint(int(std::lround(mapped.left())), int(std::lround(mapped.top()))),
                      QSize(std::max(1, int(std::lround(mapped.width()))), std::max(1, int(std::lround(mapped.height())))));
        pixels << p;
        bounds |= p;
    }
    if (bounds.isEmpty())
        return true;
    // Only what the device can show is drawn.
    if (painter.device())
        bounds &= target->devicePixels;
    if (bounds.isEmpty())
        return true;

    const int line = std::max(1, int(std::lround(outlineWidth * target->ratio *
                                                  std::sqrt(std::fabs(painter.worldTransform().determinant())))));
    if (fill.alpha() > 0) {
        QImage &layer = clearLayer(bounds.size());
        const QRgb pixel = opaque(fill).rgba();
        for (const QRect &p : pixels)
            fillPixels(layer, p.translated(-bounds.topLeft()), pixel);
        composite(painter, *target, bounds, layer, fill.alphaF());
    }
    if (outline.alpha() > 0 && outlineWidth > 0.0) {
        QImage &layer = clearLayer(bounds.size());
        const QRgb pixel = opaque(outline).rgba();
        for (const QRect &p : pixels) {
            const QRect r = p.translated(-bounds.topLeft());
            fillPixels(layer, QRect(r.left(), r.top(), r.width(), std::min(line, r.height())), pixel);
            fillPixels(layer, QRect(r.left(), r.bottom() - line + 1, r.width(), std::min(line, r.height())), pixel);
            fillPixels(layer, QRect(r.left(), r.top(), std::min(line, r.width()), r.height()), pixel);
            fillPixels(layer, QRect(r.right() - line + 1, r.top(), std::min(line, r.width()), r.height()), pixel);
        }
        composite(painter, *target, bounds, layer, outline.alphaF());
    }
    return true;
}

bool OpaqueBarLayer::drawRounded(QPainter &painter, const QList<QRectF> &bars, double cornerRadius, const QColor &fill,
                                 const QPen &outline)
{
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const std::optional<LayerTarget> target = layerTarget(painter);
    if (!target)
        return false;
    const bool outlined = outline.style() != Qt::NoPen && outline.color().alpha() > 0;
    QPen opaqueOutline = outline;
    opaqueOutline.setColor(opaque(outline.color()));
    // The outline stands half outside a bar, and antialiasing a pixel further.
    const double reach = (outlined ? outline.widthF() / 2.0 : 0.0) + 1.0;
    // A layer per bar, not one over them all: wide bars leave most of their bounding box
    // empty, and a layer as large as the chart would be fresh memory at its first paint.
    for (const QRectF &bar : bars) {
        QRect bounds = target->toPixels.mapRect(bar.adjusted(-reach, -reach, reach, reach)).toAlignedRect();
        if (painter.device())
            bounds &= target->devicePixels;
        if (bounds.isEmpty())
            continue;
        const QTransform toLayer = target->toPixels * QTransform::fromTranslate(-bounds.left(), -bounds.top());
        auto drawLayer = [&](const QPen &pen, const QBrush &brush, double alpha) {
            QImage &layer = clearLayer(bounds.size());
            {
                QPainter layerPainter(&layer);
                layerPainter.setRenderHint(QPainter::Antialiasing, true);
                layerPainter.setTransform(toLayer);
                layerPainter.setPen(pen);
                layerPainter.setBrush(brush);
                layerPainter.drawRoundedRect(bar, cornerRadius, cornerRadius);
            }
            composite(painter, *target, bounds, layer, alpha);
        };
        if (fill.alpha() > 0)
            drawLayer(Qt::NoPen, opaque(fill), fill.alphaF());
        if (outlined)
            drawLayer(opaqueOutline, Qt::NoBrush, outline.color().alphaF());
    }
    return true;
}

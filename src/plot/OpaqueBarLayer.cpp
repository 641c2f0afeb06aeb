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
        QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        const QRgb pixel = QColor(fill.red(), fill.green(), fill.blue()).rgba();
        for (const QRect &p : pixels)
            fillPixels(layer, p.translated(-bounds.topLeft()), pixel);
        composite(layer, fill.alphaF());
    }
    if (outline.alpha() > 0 && outlineWidth > 0.0) {
        QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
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

bool OpaqueBarLayer::drawRounded(QPainter &painter, const QList<QRectF> &bars, const QColor &fill,
                                 const QColor &outline, double outlineWidth, double cornerRadius)
{
    const QTransform world = painter.worldTransform();
    if (world.type() > QTransform::TxScale)
        return false;
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QTransform toPixels = world * QTransform::fromScale(ratio, ratio);
    const bool outlined = outline.alpha() > 0 && outlineWidth > 0.0;
    // The outline reaches half its width beyond the bar, and antialiasing a pixel more.
    const double reach = (outlined ? outlineWidth / 2.0 : 0.0) * std::sqrt(std::fabs(toPixels.determinant())) + 2.0;
    QRectF mappedBounds;
    for (const QRectF &bar : bars)
        mappedBounds |= toPixels.mapRect(bar);
    QRect bounds = mappedBounds.adjusted(-reach, -reach, reach, reach).toAlignedRect();
    if (painter.device())
        bounds &= QRect(0, 0, int(painter.device()->width() * ratio), int(painter.device()->height() * ratio));
    if (bounds.isEmpty())
        return true;

    auto layerOf = [&](const QBrush &brush, const QPen &pen) {
        QImage layer(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::Antialiasing, true);
        layerPainter.setTransform(toPixels * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
        layerPainter.setBrush(brush);
        layerPainter.setPen(pen);
        for (const QRectF &bar : bars)
            layerPainter.drawRoundedRect(bar, cornerRadius, cornerRadius);
        return layer;
    };
    auto composite = [&](const QImage &layer, double alpha) {
        painter.save();
        painter.setWorldTransform(QTransform());
        painter.setOpacity(painter.opacity() * alpha);
        painter.drawImage(QRectF(QPointF(bounds.topLeft()) / ratio, QSizeF(bounds.size()) / ratio), layer);
        painter.restore();
    };
    if (fill.alpha() > 0)
        composite(layerOf(QColor(fill.red(), fill.green(), fill.blue()), Qt::NoPen), fill.alphaF());
    if (outlined) {
        // As the plots' pens are (PlotPainting::pen), in the opaque colour.
        QPen pen(QColor(outline.red(), outline.green(), outline.blue()), outlineWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        composite(layerOf(Qt::NoBrush, pen), outline.alphaF());
    }
    return true;
}

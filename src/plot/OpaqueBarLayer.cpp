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

// `store` grown to at least `size` pixels. Drawn into at every paint of a bar chart, such
// memory is kept: a new image each time would have the system hand over (and clear) fresh
// pages on every paint.
QImage &grownStore(QImage &store, const QSize &size)
{
    if (store.width() < size.width() || store.height() < size.height())
        store = QImage(std::max(store.width(), size.width()), std::max(store.height(), size.height()),
                       QImage::Format_ARGB32_Premultiplied);
    return store;
}

// The memory of the layers, at least `size` pixels.
QImage &layerStore(const QSize &size)
{
    thread_local QImage store;
    return grownStore(store, size);
}

// The pixels of `rect` of `image`, without a copy: drawing into the one draws into the other.
QImage view(QImage &image, const QRect &rect)
{
    return QImage(image.bits() + rect.top() * image.bytesPerLine() + rect.left() * 4, rect.width(), rect.height(),
                  image.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);
}

// A layer of `size` pixels, all transparent, in the top-left corner of the store.
QImage clearLayer(const QSize &size)
{
    QImage &store = layerStore(size);
    fillPixels(store, QRect(QPoint(), size), 0);
    return view(store, QRect(QPoint(), size));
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
    // Device pixels a point, the larger way.
    double scale() const
    {
        return std::max(std::hypot(toPixels.m11(), toPixels.m12()), std::hypot(toPixels.m21(), toPixels.m22()));
    }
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

// A bar's layer: its shape, the device pixels it and its antialiasing cover (within those
// the device can show), and where inside them lie the pixels that the fill covers whole and
// an outline not at all (empty when the bar is too small to have any).
struct LaidBar {
    QRectF shape;
    QRect bounds;
    QRect inside;
};

// The layers of `bars` that show, reaching `reach` pixels around each, their insides `inset`
// pixels in from their edges; `largest` grows to the largest layer.
QList<LaidBar> layBars(const QPainter &painter, const LayerTarget &target, const QList<QRectF> &bars, double reach,
                       double inset, QSize &largest)
{
    QList<LaidBar> laid;
    laid.reserve(bars.size());
    for (const QRectF &bar : bars) {
        QRect bounds = target.toPixels.mapRect(bar.adjusted(-reach, -reach, reach, reach)).toAlignedRect();
        if (painter.device())
            bounds &= target.devicePixels;
        if (bounds.isEmpty())
            continue;
        const QRectF body = target.toPixels.mapRect(bar).translated(-bounds.topLeft());
        const QRect inside(QPoint(int(std::ceil(body.left() + inset)), int(std::ceil(body.top() + inset))),
                           QPoint(int(std::floor(body.right() - inset)) - 1, int(std::floor(body.bottom() - inset)) - 1));
        // (A rectangle turned inside out is empty, not to be intersected: that would turn it back.)
        laid.append({bar, bounds, inside.isEmpty() ? QRect() : inside.intersected(QRect(QPoint(), bounds.size()))});
        largest = largest.expandedTo(bounds.size());
    }
    return laid;
}

// Draws a bar into its layer, every pixel of the layer set. The engine works through every
// row a shape spans, and a bar's rows below its top corners and above its bottom ones are all
// alike, its sides running straight down: a tall bar has only its top and bottom rows drawn,
// in a band whose device stops the engine past them, and each row between is a copy of the
// first of them, as drawing it whole would have set it.
class BarRows {
public:
    BarRows(QImage &store, const LayerTarget &target, const QList<LaidBar> &bars, double cornerRows)
        : m_store(store), m_target(target), m_cornerRows(cornerRows)
    {
        int bandRows = 0;
        for (const LaidBar &bar : bars) {
            const Straight straight = straightRows(bar);
            if (straight.tall())
                bandRows = std::max({bandRows, straight.first + 1, bar.bounds.height() - straight.last - 1});
        }
        m_painter.begin(&m_store);
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        if (bandRows > 0) {
            thread_local QImage band;
            m_band = &grownStore(band, QSize(m_store.width(), bandRows));
            m_bandPainter.begin(m_band);
            m_bandPainter.setRenderHint(QPainter::Antialiasing, true);
        }
    }

    // Sets the layer of `bar` to its shape as `draw` draws it on a painter moved to the
    // layer's origin: transparent where it draws nothing.
    template <class Draw>
    void draw(const LaidBar &bar, Draw &&draw)
    {
        const QRect whole(QPoint(), bar.bounds.size());
        const QTransform toLayer = m_target.toPixels * QTransform::fromTranslate(-bar.bounds.left(), -bar.bounds.top());
        const Straight straight = straightRows(bar);
        if (!straight.tall() || !m_band) {
            fillPixels(m_store, whole, 0);
            m_painter.setTransform(toLayer);
            draw(m_painter);
            return;
        }
        // The top rows up to the first straight one, and the rows after the last.
        const auto drawnInBand = [&](int from, int rows) {
            fillPixels(*m_band, QRect(0, 0, whole.width(), rows), 0);
            m_bandPainter.setTransform(toLayer * QTransform::fromTranslate(0, -from));
            draw(m_bandPainter);
            for (int y = 0; y < rows; ++y)
                std::copy_n(reinterpret_cast<const QRgb *>(m_band->constScanLine(y)), whole.width(),
                            reinterpret_cast<QRgb *>(m_store.scanLine(from + y)));
        };
        drawnInBand(0, straight.first + 1);
        drawnInBand(straight.last + 1, whole.height() - straight.last - 1);
        const auto *first = reinterpret_cast<const QRgb *>(m_store.constScanLine(straight.first));
        for (int y = straight.first + 1; y <= straight.last; ++y)
            std::copy_n(first, whole.width(), reinterpret_cast<QRgb *>(m_store.scanLine(y)));
    }

private:
    // The layer's rows (from its top) that lie wholly between the bar's corners, past their
    // antialiasing.
    struct Straight {
        int first = 0;
        int last = -1;
        // Rows enough between the corners for the bands to save the engine work.
        bool tall() const { return last - first >= 8; }
    };
    Straight straightRows(const LaidBar &bar) const
    {
        const QRectF body = m_target.toPixels.mapRect(bar.shape).translated(-bar.bounds.topLeft());
        Straight straight;
        straight.first = std::max(0, int(std::ceil(body.top() + m_cornerRows)));
        straight.last = std::min(bar.bounds.height() - 1, int(std::floor(body.bottom() - m_cornerRows)) - 1);
        return straight;
    }
    QImage &m_store;
    const LayerTarget &m_target;
    // Rows from a bar's top and bottom edges that its corners, its outline and their
    // antialiasing may reach.
    double m_cornerRows;
    QPainter m_painter;
    QImage *m_band = nullptr;
    QPainter m_bandPainter;
};

} // namespace

bool OpaqueBarLayer::draw(QPainter &painter, const QList<QRectF> &bars, const QColor &fill, const QColor &outline,
                          double outlineWidth)
{
    // Layers of pixels are for a raster device; a printer or a picture draws the bars as
    // shapes.
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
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
        QImage layer = clearLayer(bounds.size());
        const QRgb pixel = opaque(fill).rgba();
        for (const QRect &p : pixels)
            fillPixels(layer, p.translated(-bounds.topLeft()), pixel);
        composite(painter, *target, bounds, layer, fill.alphaF());
    }
    if (outline.alpha() > 0 && outlineWidth > 0.0) {
        QImage layer = clearLayer(bounds.size());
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
    const bool filled = fill.alpha() > 0;
    const bool outlined = outline.style() != Qt::NoPen && outline.color().alpha() > 0;
    if (!filled && !outlined)
        return true;
    QPen opaqueOutline = outline;
    opaqueOutline.setColor(opaque(outline.color()));
    const double halfLine = outlined ? outline.widthF() / 2.0 : 0.0;
    // The outline stands half outside a bar, and antialiasing a pixel further.
    const double reach = halfLine + 1.0;
    // Farther inside a bar than this (in pixels) lies neither its edge's antialiasing nor its
    // rounding nor its outline: there the fill covers every pixel whole and the outline none.
    const double scale = target->scale();
    const double inset = (halfLine + std::max(cornerRadius, 0.0)) * scale + 2.0;

    // A layer per bar, not one over them all: wide bars leave most of their bounding box
    // empty, and a layer as large as the chart would be fresh memory at its first paint. The
    // layers of all the bars share the top-left corner of one image, one painter on it.
    QSize largest;
    const QList<LaidBar> laid = layBars(painter, *target, bars, reach, inset, largest);
    if (laid.isEmpty())
        return true;
    QImage &store = layerStore(largest);
    // The corners' rows, with the outline's half and a row of antialiasing either side.
    BarRows rows(store, *target, laid, (std::max(cornerRadius, 0.0) + halfLine) * scale + 2.0);
    for (const LaidBar &bar : laid) {
        const QRect whole(QPoint(), bar.bounds.size());
        if (filled) {
            rows.draw(bar, [&](QPainter &layerPainter) {
                layerPainter.setPen(Qt::NoPen);
                layerPainter.setBrush(opaque(fill));
                layerPainter.drawRoundedRect(bar.shape, cornerRadius, cornerRadius);
            });
            composite(painter, *target, bar.bounds, view(store, whole), fill.alphaF());
        }
        if (outlined) {
            // The outline touches the edges only, and only they are shown: the layer's pixels
            // outside `inside`, those an edge, a corner or the outline touches.
            rows.draw(bar, [&](QPainter &layerPainter) {
                layerPainter.setPen(opaqueOutline);
                layerPainter.setBrush(Qt::NoBrush);
                layerPainter.drawRoundedRect(bar.shape, cornerRadius, cornerRadius);
            });
            QList<QRect> edges;
            if (bar.inside.isEmpty()) {
                edges << whole;
            } else {
                edges << QRect(0, 0, whole.width(), bar.inside.top())
                      << QRect(0, bar.inside.bottom() + 1, whole.width(), whole.height() - bar.inside.bottom() - 1)
                      << QRect(0, bar.inside.top(), bar.inside.left(), bar.inside.height())
                      << QRect(bar.inside.right() + 1, bar.inside.top(), whole.width() - bar.inside.right() - 1,
                               bar.inside.height());
            }
            for (const QRect &edge : edges)
                if (!edge.isEmpty())
                    composite(painter, *target, edge.translated(bar.bounds.topLeft()), view(store, edge),
                              outline.color().alphaF());
        }
    }
    return true;
}

namespace {
// `pixel` at `alpha` of 255, rounded as the raster engine blends a texture at a coverage.
QRgb scaled(QRgb pixel, uint alpha)
{
    quint32 t = (pixel & 0xff00ff) * alpha;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 x = ((pixel >> 8) & 0xff00ff) * alpha;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}
} // namespace

bool OpaqueBarLayer::drawRoundedTiled(QPainter &painter, const QList<QRectF> &bars, double cornerRadius, const QImage &tile)
{
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster || tile.isNull() ||
        painter.deviceTransform().type() > QTransform::TxScale)
        return false;
    const std::optional<LayerTarget> target = layerTarget(painter);
    if (!target)
        return false;
    // The layers' pixels must be the device's, which the tile is laid in: not so for a widget
    // rendered into an image of another pixel ratio than its own, where the painter scales
    // between the two.
    const QTransform toDevice = painter.deviceTransform();
    if (!qFuzzyCompare(toDevice.m11(), target->toPixels.m11()) || !qFuzzyCompare(toDevice.m22(), target->toPixels.m22()))
        return false;
    const QImage pattern = tile.format() == QImage::Format_ARGB32_Premultiplied
                               ? tile
                               : tile.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The layers' pixels to the device's, whose origin the tile is laid from: the move of the
    // painted widget within its window, in whole pixels (at a scale of a fraction rounded as
    // the window rounds its widgets).
    const QPointF moved = toDevice.map(QPointF()) - target->toPixels.map(QPointF());
    const QPoint shift(qRound(moved.x()), qRound(moved.y()));
    const int periodX = pattern.width(), periodY = pattern.height();
    // Antialiasing reaches a pixel beyond the shape.
    QSize largest;
    const QList<LaidBar> laid = layBars(painter, *target, bars, 1.0, 0.0, largest);
    if (laid.isEmpty())
        return true;
    QImage &store = layerStore(largest);
    BarRows rows(store, *target, laid, std::max(cornerRadius, 0.0) * target->scale() + 2.0);
    for (const LaidBar &bar : laid) {
        const QRect &bounds = bar.bounds;
        // How much of each pixel the bar covers, in the alpha of an opaque fill...
        const QRect whole(QPoint(), bounds.size());
        rows.draw(bar, [&](QPainter &layerPainter) {
            layerPainter.setPen(Qt::NoPen);
            layerPainter.setBrush(Qt::black);
            layerPainter.drawRoundedRect(bar.shape, cornerRadius, cornerRadius);
        });
        // ...then the tile's pixel there, at that much: runs of pixels covered whole take the
        // tile's row as it is.
        const int firstTileX = ((bounds.left() + shift.x()) % periodX + periodX) % periodX;
        for (int y = 0; y < bounds.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(store.scanLine(y));
            const int tileY = ((bounds.top() + y + shift.y()) % periodY + periodY) % periodY;
            const auto *tileLine = reinterpret_cast<const QRgb *>(pattern.constScanLine(tileY));
            for (int x = 0; x < bounds.width();) {
                int tileX = (firstTileX + x) % periodX;
                const uint coverage = qAlpha(line[x]);
                if (coverage != 255) {
                    line[x] = coverage ? scaled(tileLine[tileX], coverage) : 0;
                    ++x;
                    continue;
                }
                int end = x + 1;
                while (end < bounds.width() && qAlpha(line[end]) == 255)
                    ++end;
                while (x < end) {
                    const int run = std::min(end - x, periodX - tileX);
                    std::copy_n(tileLine + tileX, run, line + x);
                    x += run;
                    tileX = 0;
                }
            }
        }
        composite(painter, *target, bounds, view(store, whole), 1.0);
    }
    return true;
}

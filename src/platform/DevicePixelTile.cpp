#include "platform/DevicePixelTile.h"

#include "platform/PaintOnThisThread.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

DevicePixelTile::DevicePixelTile(const QImage &tile)
    : m_tile(tile)
{
}

void DevicePixelTile::fill(QPainter &painter, const QRectF &rect)
{
    if (m_tile.isNull())
        return;
    const QTransform toDevice = painter.deviceTransform();
    const double scale = toDevice.m11();
    const QSizeF period = QSizeF(m_tile.size()) * (scale / m_tile.devicePixelRatio());
    const bool wholePeriod = period.width() == std::floor(period.width()) && period.height() == std::floor(period.height());
    const bool pixelPainter = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    // Where the tile's origin falls on the device.
    const QPointF origin = toDevice.map(QPointF(painter.brushOrigin()));
    const auto whole = [](const QPointF &at) { return at.x() == std::floor(at.x()) && at.y() == std::floor(at.y()); };
    // A painter that only moves already copies the tile's pixels as they are. The pixels
    // sampled repeat exactly from one period to the next only where the tile's origin and
    // the painter's move fall on whole device pixels, and the tile is not smoothed.
    if (toDevice.type() != QTransform::TxScale || toDevice.m22() != scale || scale <= 0.0 || !wholePeriod ||
        period.isEmpty() || !pixelPainter || m_tile.devicePixelRatio() != 1.0 || !whole(origin) ||
        !whole(QPointF(toDevice.dx(), toDevice.dy())) || painter.testRenderHint(QPainter::SmoothPixmapTransform)) {
        platform::PaintOnThisThread::fillRect(painter, rect, QBrush(m_tile));
        return;
    }
    const QPointF phase(std::fmod(origin.x(), period.width()), std::fmod(origin.y(), period.height()));
    const QTransform madeFor(scale, 0, 0, scale, phase.x(), phase.y());
    if (m_devicePixels.isNull() || m_madeFor != madeFor) {
        // One period of device pixels from the device's origin, sampled as the painter
        // samples the tile there: every period of the device holds the same pixels.
        QImage pixels(period.toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter sampler(&pixels);
        sampler.setCompositionMode(QPainter::CompositionMode_Source);
        sampler.setTransform(madeFor);
        sampler.fillRect(madeFor.inverted().mapRect(QRectF(QPointF(-1, -1), period + QSizeF(2, 2))), QBrush(m_tile));
        sampler.end();
        pixels.setDevicePixelRatio(scale);
        m_devicePixels = pixels;
        m_madeFor = madeFor;
    }
    // Laid from the device's origin, one device pixel to one pixel of the tile.
    const QPointF before = painter.brushOrigin();
    painter.setBrushOrigin(toDevice.inverted().map(QPointF(0, 0)));
    platform::PaintOnThisThread::fillRect(painter, rect, QBrush(m_devicePixels));
    painter.setBrushOrigin(before);
}

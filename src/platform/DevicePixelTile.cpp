#include "platform/DevicePixelTile.h"

#include "platform/PaintOnThisThread.h"

#include <QPaintEngine>
#include <QPainter>
#include <cmath>

DevicePixelTile::DevicePixelTile(const QImage &tile)
    : m_tile(tile)
{
}

void DevicePixelTile::fill(QPainter &painter, const QRectF &rect, const QColor &ground)
{
    // The ground can go into the device pixels only where laying the two at once gives what
    // laying one after the other does: an opaque ground, laid over whole pixels, at full
    // opacity. Under a translucent ground what the device held shows through.
    const bool plainGround = ground.isValid() && ground.alpha() == 255 && painter.opacity() == 1.0 &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
        !painter.testRenderHint(QPainter::Antialiasing);
    const QTransform toDevice = painter.deviceTransform();
    const double scale = toDevice.m11();
    const QSizeF period = QSizeF(m_tile.size()) * (scale / m_tile.devicePixelRatio());
    const bool wholePeriod = period.width() == std::floor(period.width()) && period.height() == std::floor(period.height());
    const bool pixelPainter = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
    // Where the tile's origin falls on the device.
    const QPointF origin = toDevice.map(QPointF(painter.brushOrigin()));
    const auto whole = [](const QPointF &at) { return at.x() == std::floor(at.x()) && at.y() == std::floor(at.y()); };
    // A painter that only moves already copies the tile's pixels as they are, unless a ground
    // is to go under them. The pixels sampled repeat exactly from one period to the next only
    // where the tile's origin and the painter's move fall on whole device pixels, and the tile
    // is not smoothed.
    const bool laidOut = !m_tile.isNull() &&
        (toDevice.type() == QTransform::TxScale || (plainGround && toDevice.type() <= QTransform::TxTranslate)) &&
        toDevice.m22() == scale && scale > 0.0 && wholePeriod && !period.isEmpty() && pixelPainter &&
        m_tile.devicePixelRatio() == 1.0 && whole(origin) && whole(QPointF(toDevice.dx(), toDevice.dy())) &&
        !painter.testRenderHint(QPainter::SmoothPixmapTransform);
    const bool groundInPixels = laidOut && plainGround;
    if (ground.isValid() && !groundInPixels)
        platform::PaintOnThisThread::fillRect(painter, rect, ground);
    if (m_tile.isNull())
        return;
    if (!laidOut) {
        platform::PaintOnThisThread::fillRect(painter, rect, QBrush(m_tile));
        return;
    }
    const QColor on = groundInPixels ? ground : QColor();
    const QPointF phase(std::fmod(origin.x(), period.width()), std::fmod(origin.y(), period.height()));
    const QTransform madeFor(scale, 0, 0, scale, phase.x(), phase.y());
    if (m_devicePixels.isNull() || m_madeFor != madeFor || m_madeOn != on) {
        // One period of device pixels from the device's origin, sampled as the painter
        // samples the tile there: every period of the device holds the same pixels. Over an
        // opaque ground the pixels are opaque, and the engine copies them as they are.
        QImage pixels(period.toSize(), on.isValid() ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        QPainter sampler(&pixels);
        if (on.isValid())
            sampler.fillRect(pixels.rect(), on);
        else
            sampler.setCompositionMode(QPainter::CompositionMode_Source);
        sampler.setTransform(madeFor);
        sampler.fillRect(madeFor.inverted().mapRect(QRectF(QPointF(-1, -1), period + QSizeF(2, 2))), QBrush(m_tile));
        sampler.end();
        pixels.setDevicePixelRatio(scale);
        m_devicePixels = pixels;
        m_madeFor = madeFor;
        m_madeOn = on;
    }
    // Laid from the device's origin, one device pixel to one pixel of the tile.
    const QPointF before = painter.brushOrigin();
    painter.setBrushOrigin(toDevice.inverted().map(QPointF(0, 0)));
    platform::PaintOnThisThread::fillRect(painter, rect, QBrush(m_devicePixels));
    painter.setBrushOrigin(before);
}

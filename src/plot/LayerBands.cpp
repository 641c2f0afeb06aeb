#include "plot/LayerBands.h"

#include "platform/PagePrefault.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

int LayerBands::count(const QSize &pixels, qint64 bandPixels)
{
    const qint64 area = qint64(pixels.width()) * pixels.height();
    const qint64 bands = (area + bandPixels - 1) / std::max<qint64>(bandPixels, 1);
    return int(std::clamp<qint64>(bands, 1, std::max(pixels.height(), 1)));
}

void LayerBands::draw(QImage &image, int index, int bands, const std::function<void(QPainter &)> &draw)
{
    const int top = int(qint64(image.height()) * index / bands);
    const int bottom = int(qint64(image.height()) * (index + 1) / bands);
    if (bottom <= top)
        return;
    // The band's rows, in the picture's own memory, as a picture of their own: whatever is
    // drawn goes no further than they.
    QImage band(image.bits() + qsizetype(top) * image.bytesPerLine(), image.width(), bottom - top,
                image.bytesPerLine(), image.format());
    const qreal ratio = image.devicePixelRatio();
    band.setDevicePixelRatio(ratio);
    // The band's pages made present in one request before its first writes, where the image's
    // memory is fresh (for pages already present the request costs some tens of microseconds
    // a band here).
    platform::prefaultPages(band.constBits(), std::size_t(band.sizeInBytes()));
    band.fill(Qt::transparent);
    QPainter painter(&band);
    painter.translate(0, -top / ratio);
    draw(painter);
}

/*
 * Makes one grey grain tile and lays it over whatever a painter has drawn. drawNoise() does the
 * laying, and the colour and image helpers call it on images of their own. It has two ways: the
 * grain with the painter's blend mode, or, over opaque pixels, a ready tile from overOpaqueTile()
 * laid with plain source-over. The grain and the ready tiles are kept for the whole process, the
 * latter behind a mutex.
 */
#include "widgets/NoiseTexture.h"

#include "platform/PaintOnThisThread.h"

#include <QHash>
#include <QMutex>
#include <QPaintDevice>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kTileSide = 128;

QImage makeTile()
{
    QImage tile(kTileSide, kTileSide, QImage::Format_Grayscale8);
    // A fixed linear congruential sequence, so the grain is the same in every run.
    quint64 state = 115;
    for (int y = 0; y < kTileSide; ++y) {
        uchar *line = tile.scanLine(y);
        for (int x = 0; x < kTileSide; ++x) {
            // The state stays below 2^31, so the product fits in 64 bits. The pixel is bits 16 to
            // 23 of t: the first step gives 115 * 214013 + 2531011 = 27142506, whose byte is 158.
            const quint64 t = state * 214013u + 2531011u;
            line[x] = uchar((t >> 16) & 0xFF);
            state = t & 0x7FFFFFFFu;
        }
    }
    return tile;
}
} // namespace

const QImage &NoiseTexture::tile()
{
    static const QImage tile = makeTile();
    return tile;
}

QPainter::CompositionMode NoiseTexture::compositionMode(int blendMode)
{
    switch (blendMode) {
    case Multiply: return QPainter::CompositionMode_Multiply;
    case Screen: return QPainter::CompositionMode_Screen;
    case Overlay: return QPainter::CompositionMode_Overlay;
    case Darken: return QPainter::CompositionMode_Darken;
    case Lighten: return QPainter::CompositionMode_Lighten;
    case ColorDodge: return QPainter::CompositionMode_ColorDodge;
    case ColorBurn: return QPainter::CompositionMode_ColorBurn;
    case SoftLight: return QPainter::CompositionMode_SoftLight;
    case HardLight: return QPainter::CompositionMode_HardLight;
    case Difference: return QPainter::CompositionMode_Difference;
    case Exclusion: return QPainter::CompositionMode_Exclusion;
    case Clear: return QPainter::CompositionMode_Clear;
    case Copy: return QPainter::CompositionMode_Source;
    case SourceIn: return QPainter::CompositionMode_SourceIn;
    case SourceOut: return QPainter::CompositionMode_SourceOut;
    case SourceAtop: return QPainter::CompositionMode_SourceAtop;
    case DestinationOver: return QPainter::CompositionMode_DestinationOver;
    case DestinationIn: return QPainter::CompositionMode_DestinationIn;
    case DestinationOut: return QPainter::CompositionMode_DestinationOut;
    case DestinationAtop: return QPainter::CompositionMode_DestinationAtop;
    case Xor: return QPainter::CompositionMode_Xor;
    case PlusLighter: return QPainter::CompositionMode_Plus;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

QImage NoiseTexture::overOpaqueTile(int blendMode, double opacity)
{
    // Written as a negated comparison so that NaN is turned away along with negative opacities.
    // The null image sends drawNoise() back to the blend mode.
    if ((blendMode != Screen && blendMode != Multiply) || !(opacity >= 0.0))
        return {};
    const double share = std::min(opacity, 1.0);
    // Painting may run on more than one thread (a report drawn away from the window).
    static QMutex mutex;
    static QHash<QPair<int, quint64>, QImage> made;
    // The key is the exact bit pattern of the opacity, so two values share a tile only when they
    // are identical.
    quint64 bits = 0;
    std::memcpy(&bits, &share, sizeof bits);
    const QMutexLocker locker(&mutex);
    // A few opacities are drawn at: a painter whose own opacity runs through a fade would
    // add one tile a frame, and the tiles are let go past a handful.
    constexpr qsizetype Kept = 16;
    // A seventeenth key empties the whole table, while a key already present never does. Copies
    // returned earlier stay good, since a QImage shares its pixels by reference count.
    if (made.size() >= Kept && !made.contains({blendMode, bits}))
        made.clear();
    QImage &kept = made[{blendMode, bits}];
    if (kept.isNull()) {
        const QImage &grain = tile();
        QImage over(grain.size(), QImage::Format_ARGB32_Premultiplied);
        const bool lighter = blendMode == Screen;
        for (int y = 0; y < grain.height(); ++y) {
            const uchar *from = grain.constScanLine(y);
            auto *to = reinterpret_cast<QRgb *>(over.scanLine(y));
            for (int x = 0; x < grain.width(); ++x) {
                // With share 0.1 and grain 158, a screen gives alpha 16 (15.8 rounded) in white,
                // and a multiply gives 0.1 * 97, so alpha 10 in black. The format is
                // premultiplied, so white is written as the alpha itself.
                const int alpha = int(std::lround(share * (lighter ? from[x] : 255 - from[x])));
                const int ink = lighter ? alpha : 0;
                to[x] = qRgba(ink, ink, ink, alpha);
            }
        }
        kept = over;
    }
    return kept;
}

void NoiseTexture::drawNoise(QPainter &painter, const QRectF &area, double opacity, int blendMode, Beneath beneath)
{
    painter.save();
    // setOpacity() replaces the painter's opacity rather than adding to it, so the caller's own is
    // multiplied in here.
    const double total = painter.opacity() * opacity;
    const QImage over = beneath == Beneath::Opaque ? overOpaqueTile(blendMode, total) : QImage();
    if (over.isNull()) {
        painter.setOpacity(total);
        painter.setCompositionMode(compositionMode(blendMode));
    } else {
        // The ready tile already carries the total opacity; leaving the painter's in force would
        // apply it twice.
        painter.setOpacity(1.0);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const QImage &grain = over.isNull() ? tile() : over;
    // One tile pixel per device pixel, not per point: undo the scale between the painter's
    // points and the device's pixels (the screen's pixel ratio, or that of an image).
    const QTransform toDevice = painter.deviceTransform();
    // The length of the transformed x unit, so a rotated painter still gives its scale. At ratio
    // 2, a 100 by 50 area at (10, 10) becomes 200 by 100 at (20, 20) under a scale of one half:
    // the same place, with the tile at pixel size.
    qreal ratio = std::hypot(toDevice.m11(), toDevice.m12());
    if (ratio <= 0)
        ratio = 1.0;
    painter.scale(1 / ratio, 1 / ratio);
    const QRectF scaled(area.topLeft() * ratio, area.size() * ratio);
    platform::PaintOnThisThread::fillRect(painter, scaled, QBrush(grain));
    painter.restore();
}

QBrush NoiseTexture::colorWithNoise(const QColor &color, double opacity, int blendMode)
{
    QImage pattern(kTileSide, kTileSide, QImage::Format_ARGB32_Premultiplied);
    pattern.fill(color);
    QPainter painter(&pattern);
    drawNoise(painter, QRectF(pattern.rect()), opacity, blendMode);
    // Ends painting before the image is shared with the brush.
    painter.end();
    return QBrush(pattern);
}

QImage NoiseTexture::imageWithNoise(const QImage &image, double opacity, int blendMode)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage grained(result.size(), QImage::Format_ARGB32_Premultiplied);
    grained.setDevicePixelRatio(image.devicePixelRatio());
    // A new QImage holds uninitialised pixels, and the picture is blended over them.
    grained.fill(Qt::transparent);
    {
        QPainter painter(&grained);
        painter.drawImage(0, 0, result);
        drawNoise(painter, QRectF(QPointF(0, 0), grained.deviceIndependentSize()), opacity, blendMode);
        // Keep the noise to where the picture itself is: the picture's alpha is the mask.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, result);
    }
    return grained;
}

/*
 * Recolours an icon's pixels one by one, blending each between its own colour and a reversed grey
 * according to how colourful it is. Alpha is carried over unchanged.
 */
#include "widgets/ReversedInk.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace ReversedInk {

QPixmap of(const QIcon &icon, const QSize &size, qreal devicePixelRatio)
{
    // The darkest grey the images are drawn with, which turns into the light ink.
    constexpr int Ink = 0x5b;
    constexpr int Light = qRed(LightInk);
    constexpr int Ground = 0x34;
    QImage image = icon.pixmap(size, devicePixelRatio).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) == 0)
                continue;
            const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
            const int grey = (r + g + b) / 3;
            // A straight line from 91 to 210 and from 255 to 52: grey 173 gives 210 - 79 = 131.
            // Greys darker than 91 come out lighter than 210, and the clamp stops them at 255.
            const int shade = std::clamp(Light + (grey - Ink) * (Ground - Light) / (255 - Ink), 0, 255);
            // A channel spread of 96 or more keeps the colour whole; 48 mixes it half and half
            // with the shade.
            const double colourful = std::min(1.0, (std::max({r, g, b}) - std::min({r, g, b})) / 96.0);
            const auto mix = [&](int own) { return int(std::lround(own * colourful + shade * (1 - colourful))); };
            line[x] = qRgba(mix(r), mix(g), mix(b), qAlpha(pixel));
        }
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace ReversedInk

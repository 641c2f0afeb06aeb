#pragma once

#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string>

// Images for the tests of painting: a ground to paint over, a tile, and how two paintings
// differ.

// The pixels where two images differ, and the first of them: empty when they are equal.
inline std::string imageDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    if (!count)
        return {};
    return std::to_string(count) + " pixels, first at " + std::to_string(first.x()) + "," + std::to_string(first.y()) +
           ": " + QString::number(a.pixel(first), 16).toStdString() + " for " + QString::number(b.pixel(first), 16).toStdString();
}

// The largest difference of any channel of any pixel of two images of one size.
inline int largestChannelDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// `width` by `height` points of varied pixels at `ratio`: a pixel painted twice, or one left
// out, shows on it.
inline QImage variedPixels(int width, int height, double ratio)
{
    QImage image(int(width * ratio), int(height * ratio), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, ((x + y) * 3) % 256));
    image.setDevicePixelRatio(ratio);
    return image;
}

// A hatching tile of 32 pixels for 16 points, translucent, with a pixel of its own colour at
// each place, so that a tile sampled or laid at other places than the painter's shows.
inline QImage hatchingTile()
{
    QImage tile(32, 32, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            tile.setPixel(x, y, qPremultiply(qRgba(8 * x, 8 * y, (x + y) % 2 ? 255 : 40, (x + 2 * y) % 7 == 0 ? 230 : 90)));
    tile.setDevicePixelRatio(2.0);
    return tile;
}

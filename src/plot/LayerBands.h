#pragma once

#include <QSize>
#include <QtGlobal>
#include <functional>

class QImage;
class QPainter;

// A picture drawn a band of rows at a time, across several turns of the event loop. Each band
// is drawn as a picture of its own rows alone, into the picture's memory: a drawing costs by
// the size of what it is drawn into (a path is filled over the whole picture however it is
// clipped), and every pixel is drawn in one band alone, as drawing the picture at once draws
// it.
class LayerBands {
public:
    // Device pixels of a band drawn in one turn at most: a turn's share of drawing.
    static constexpr qint64 TurnPixels = 400000;
    // Bands for a picture of `pixels`, each of at most `bandPixels` pixels (at least one band,
    // at most one a row).
    static int count(const QSize &pixels, qint64 bandPixels);
    // Clears band `index` of `bands` of `image` and draws it with `draw`, which draws the
    // whole picture in the image's own coordinates. The band's pages are made present first,
    // in one request: an image made fresh for its bands takes its memory band by band (see
    // platform::ImageMemory::FreshPages).
    static void draw(QImage &image, int index, int bands, const std::function<void(QPainter &)> &draw);
};

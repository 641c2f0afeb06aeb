// Painting split into pieces the raster engine blends on the calling thread shows the same
// pixels as painting the whole at once.
#include "platform/PaintOnThisThread.h"

#include "TestImages.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Each call starts from a newly made ground, so two results differ only by what the paint function
// did.
QImage paintedOn(double ratio, const std::function<void(QPainter &)> &paint)
{
    QImage image = variedPixels(260, 300, ratio);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// A tile whose alpha is 220 where x + y divides by three and 90 elsewhere, so a shift by one pixel
// or a second blend over the same place changes the result. The largest channels are 19 * 12 = 228
// and 28 * 8 = 224, within a byte.
QImage tile()
{
    QImage t(13, 9, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            t.setPixel(x, y, qPremultiply(qRgba(19 * x, 28 * y, 200, (x + y) % 3 ? 90 : 220)));
    return t;
}

TEST(PaintOnThisThread, AFillInBandsShowsAsTheWholeFill)
{
    QLinearGradient down(QPointF(0, 10), QPointF(0, 280));
    down.setColorAt(0, QColor(84, 245, 255, 64));
    down.setColorAt(1, QColor(84, 245, 255, 0));
    // Centred on the 260 by 300 area. Beyond the radius of 140 the last colour carries on, so the
    // corners are dimmed at alpha 190.
    QRadialGradient dim(QPointF(130, 150), 140);
    dim.setColorAt(0, QColor(0, 0, 0, 0));
    dim.setColorAt(1, QColor(0, 0, 0, 190));
    QBrush tiled(tile());
    struct Case {
        const char *name;
        QBrush brush;
        QRectF rect;
        // The defaults let a case spell out only what it changes, but the braces fill in order: to
        // reach antialiased, a case must also give ratio, world and opacity.
        double ratio = 1.0;
        QTransform world;
        double opacity = 1.0;
        bool antialiased = false;
    };
    // Runs from 3.25 to 286.65 down and 12.5 to 232.5 across, so its edges fall between pixels at
    // ratio 1 while the whole of it stays inside the 260 by 300 area.
    const QRectF tall(12.5, 3.25, 220.0, 283.4);
    const Case cases[] = {
        {"a translucent colour", QColor(40, 90, 200, 120), tall},
        {"an opaque colour", QColor(40, 90, 200), tall},
        {"a tile", tiled, tall},
        {"a tile, moved by fractions", tiled, tall, 1.0, QTransform::fromTranslate(3.5, 7.25)},
        {"a gradient down", down, tall},
        {"a radial gradient, antialiased", dim, tall, 1.0, {}, 1.0, true},
        {"at half the opacity", QColor(40, 90, 200, 120), tall, 1.0, {}, 0.5},
        {"at twice the pixels", QColor(40, 90, 200, 120), tall, 2.0},
        {"a tile at twice the pixels", tiled, tall, 2.0, QTransform::fromTranslate(0.75, 1.5)},
        {"at one and a half times the pixels", down, tall, 1.5},
        {"scaled by the painter", QColor(40, 90, 200, 120), QRectF(3.3, 2.1, 100.0, 140.7), 1.0,
         QTransform::fromScale(2.0, 2.0)},
        {"turned", QColor(40, 90, 200, 120), QRectF(60, 10, 120, 150), 1.0, QTransform().rotate(20.0)},
        {"antialiased at fractions", QColor(40, 90, 200, 120), QRectF(12.3, 3.6, 200.2, 281.7), 1.0, {}, 1.0, true},
        // Bands that meet on rows of device pixels that are not whole points.
        {"an opaque colour, antialiased at one and a half times the pixels", QColor(40, 90, 200), tall, 1.5, {}, 1.0, true},
        {"a tile, antialiased at one and three quarters the pixels", tiled, tall, 1.75, {}, 1.0, true},
        {"a translucent colour, antialiased at three times the pixels", QColor(40, 90, 200, 120), tall, 3.0, {}, 1.0, true},
        {"shorter than a band", tiled, QRectF(10, 10, 200, 30)},
        {"past the device's edges", QColor(40, 90, 200, 120), QRectF(-20, -40, 400, 500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto paint = [&](bool inBands) {
            // inBands is captured by value because the outer lambda's parameter is gone by the
            // time paintedOn calls the returned function. The case is held by reference, which is
            // sound as the function is used within the same turn of the loop.
            return [&, inBands](QPainter &painter) {
                // The state is set the same for both ways of filling, before either starts, so the
                // banded fill has to honour whatever transform, opacity and hint the painter
                // already carries.
                painter.setWorldTransform(c.world);
                painter.setOpacity(c.opacity);
                painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
                if (inBands)
                    platform::PaintOnThisThread::fillRect(painter, c.rect, c.brush);
                else
                    painter.fillRect(c.rect, c.brush);
            };
        };
        EXPECT_EQ(imageDifference(paintedOn(c.ratio, paint(true)), paintedOn(c.ratio, paint(false))), "");
    }
}

TEST(PaintOnThisThread, AnImageDrawnARectangleAtATimeShowsAsUnderTheWholeRegion)
{
    // Alpha is 128 where x and y are both odd and 255 elsewhere. The translucent quarter is what
    // makes copying differ from blending over the ground.
    QImage picture(240, 280, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qPremultiply(qRgba(x, y, 255 - x, (x * y) % 2 ? 128 : 255)));
    // A region of an L, of two pieces apart, of one rectangle, and empty.
    const QRegion l = QRegion(0, 0, 240, 100) + QRegion(0, 100, 80, 180);
    // The pieces share the rows from 60 to 209, and QRegion keeps its rectangles in horizontal
    // bands. It therefore holds four rectangles, not two: one for rows 10 to 59, two side by side
    // for 60 to 209, and one for 210 to 259.
    const QRegion apart = QRegion(10, 10, 50, 200) + QRegion(150, 60, 60, 200);
    struct Case {
        const char *name;
        QRegion region;
        // Where the picture's top left corner goes. The region is in the painter's coordinates,
        // not the picture's: with the L at (5, 7), the region's first 5 columns and 7 rows get
        // nothing.
        QPointF at;
        double opacity;
        QPainter::CompositionMode mode;
    };
    const Case cases[] = {
        {"an L", l, {5, 7}, 1.0, QPainter::CompositionMode_SourceOver},
        {"two pieces apart, at an opacity", apart, {0, 0}, 0.6, QPainter::CompositionMode_SourceOver},
        {"copied over what lies beneath", l, {0, 0}, 1.0, QPainter::CompositionMode_Source},
        {"one rectangle", QRegion(20, 30, 100, 120), {3, 3}, 1.0, QPainter::CompositionMode_SourceOver},
        {"nothing to draw in", QRegion(), {3, 3}, 1.0, QPainter::CompositionMode_SourceOver},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto paint = [&](bool byRectangles) {
            return [&, byRectangles](QPainter &painter) {
                painter.setOpacity(c.opacity);
                painter.setCompositionMode(c.mode);
                if (byRectangles) {
                    // No clip is set on this path; the region alone limits the drawing. The other
                    // path clips to the same region and draws the picture in one call, which gives
                    // the reference.
                    platform::PaintOnThisThread::drawImage(painter, c.at, picture, c.region);
                    return;
                }
                // (An empty region draws nothing; as a clip it would mean none.)
                if (c.region.isEmpty())
                    return;
                painter.setClipRegion(c.region);
                painter.drawImage(c.at, picture);
            };
        };
        EXPECT_EQ(imageDifference(paintedOn(1.0, paint(true)), paintedOn(1.0, paint(false))), "");
    }
}

TEST(PaintOnThisThread, DrawingInBandsShowsAsDrawnWhole)
{
    // Drawing of the kind a style makes: a fill, translucent edges one pixel wide down the
    // whole height, a line across, and a little past the rectangle's top and bottom.
    QLinearGradient across(QPointF(0, 0), QPointF(200, 0));
    across.setColorAt(0, QColor(200, 200, 210));
    across.setColorAt(1, QColor(150, 150, 160));
    // Draws the same content on every call and sets each pen it uses, since inBands may call it
    // several times with the painter as the previous call left it.
    const auto frame = [&](QPainter &painter, const QRect &r) {
        painter.fillRect(r.adjusted(1, 1, -1, -1), across);
        // Translucent, so a row of pixels drawn by two neighbouring bands would come out darker
        // than in the whole drawing, and a row missed by both would show the ground.
        painter.setPen(QColor(0, 0, 0, 40));
        // A one-point pen outlines one more column and row than the rectangle's size, hence the
        // one taken off: for the tall rectangle the right edge lands on column 221, its last.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(QColor(255, 255, 255, 90));
        // Runs down nearly the full height, so it crosses every seam between bands.
        painter.drawLine(r.left() + 2, r.top() + 1, r.left() + 2, r.bottom() - 1);
        painter.drawLine(r.left(), r.center().y(), r.right(), r.center().y());
        // Lies wholly above the rectangle: for a top of 6 it covers rows 3 to 5. The first band
        // must let it through although it is outside the rectangle given to inBands.
        painter.fillRect(QRect(r.left() + 10, r.top() - 3, 30, 3), QColor(255, 0, 0, 100));
        // QRect's bottom is its last row, 6 + 280 - 1 = 285 for the tall rectangle, so this strip
        // covers rows 286 to 288, just below it.
        painter.fillRect(QRect(r.left() + 10, r.bottom() + 1, 30, 3), QColor(0, 0, 255, 100));
    };
    struct Case {
        const char *name;
        QRect rect;
        double ratio = 1.0;
        QTransform world;
        bool antialiased = false;
    };
    const QRect tall(12, 6, 210, 280);
    const Case cases[] = {
        {"tall", tall},
        {"at twice the pixels", tall, 2.0},
        {"at one and a quarter times the pixels", tall, 1.25},
        {"at one and a half times the pixels, moved by odd points", tall, 1.5, QTransform::fromTranslate(7, 13)},
        {"at one and three quarters the pixels, moved by fractions", tall, 1.75, QTransform::fromTranslate(0.3, 2.6)},
        {"at three times the pixels", tall, 3.0},
        {"scaled by the painter", QRect(4, 3, 100, 130), 1.0, QTransform::fromScale(2.0, 2.0)},
        {"turned", QRect(60, 10, 120, 150), 1.0, QTransform().rotate(20.0)},
        {"antialiased", tall, 1.5, {}, true},
        {"shorter than a band", QRect(10, 10, 200, 30)},
        {"past the device's edges", QRect(-20, -40, 400, 500)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto paint = [&](bool inBands) {
            return [&, inBands](QPainter &painter) {
                painter.setWorldTransform(c.world);
                painter.setRenderHint(QPainter::Antialiasing, c.antialiased);
                if (inBands)
                    platform::PaintOnThisThread::inBands(painter, QRectF(c.rect), [&] { frame(painter, c.rect); });
                else
                    frame(painter, c.rect);
            };
        };
        EXPECT_EQ(imageDifference(paintedOn(c.ratio, paint(true)), paintedOn(c.ratio, paint(false))), "");
    }
    // A clip the painter already has is kept: the bands draw only within it.
    const auto clipped = [&](bool inBands) {
        return [&, inBands](QPainter &painter) {
            // Rows 40 to 189 cut through the tall rectangle's 6 to 285. A band that replaced this
            // clip instead of narrowing it would draw outside and differ from the reference.
            painter.setClipRect(QRect(30, 40, 100, 150));
            if (inBands)
                platform::PaintOnThisThread::inBands(painter, QRectF(tall), [&] { frame(painter, tall); });
            else
                frame(painter, tall);
        };
    };
    EXPECT_EQ(imageDifference(paintedOn(2.0, clipped(true)), paintedOn(2.0, clipped(false))), "");
    // Each band draws it all again.
    int draws = 0;
    QImage image(200, 300, QImage::Format_ARGB32_Premultiplied);
    // 200 by 300 pixels at ratio 2 make 100 by 150 points, exactly the rectangle handed to inBands
    // below.
    image.setDevicePixelRatio(2.0);
    QPainter painter(&image);
    platform::PaintOnThisThread::inBands(painter, QRectF(0, 0, 100, 150), [&] { ++draws; });
    // The comparisons above would also hold if inBands drew everything in a single call, so this
    // shows that it does split. The exact number is left open, so the band height may change.
    EXPECT_GT(draws, 1);
}

} // namespace

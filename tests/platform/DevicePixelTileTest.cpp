// A tile filled through its device pixels shows as the tile filled as a brush, at every pixel
// ratio, place on the device and brush origin, over a ground or none, and again after the
// painter's place or the ground changes.
#include "platform/DevicePixelTile.h"

#include "TestImages.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace {

// A translucent tile with a pixel of its own at each place, so that one sampled or laid
// elsewhere than the brush would shows.
QImage ownPixelsTile(int width, int height)
{
    QImage tile(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            tile.setPixel(x, y, qPremultiply(qRgba((x * 37 + y) % 256, (y * 53 + x * 3) % 256, (x * y) % 256, 40 + (x + 2 * y) % 200)));
    return tile;
}

struct Place {
    QTransform world;
    QPoint brushOrigin;
    QRectF rect;
};

QImage filled(double ratio, const Place &place, bool smooth, const std::function<void(QPainter &, const QRectF &)> &fill)
{
    // The varied ground of each ratio made once: a copy of it for every fill.
    static std::map<double, QImage> grounds;
    if (!grounds.count(ratio))
        grounds[ratio] = variedPixels(230, 170, ratio);
    QImage image = grounds[ratio].copy();
    QPainter painter(&image);
    painter.setWorldTransform(place.world);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.setBrushOrigin(place.brushOrigin);
    fill(painter, place.rect);
    return image;
}

} // namespace

TEST(DevicePixelTile, FillsAsTheTileAsABrushAtEveryRatioAndPlace)
{
    const Place places[] = {
        {{}, {0, 0}, QRectF(0, 0, 230, 170)},
        // A widget within its window, its tiles fixed to the window.
        {QTransform::fromTranslate(37, 21), {-37, -21}, QRectF(3, 2, 180, 140)},
        {QTransform::fromTranslate(11, 5), {-11, -5}, QRectF(-4, -6, 260, 200)},
        {QTransform::fromTranslate(0.5, 0.25), {5, -3}, QRectF(12.5, 3.25, 150.3, 120.7)},
        {{}, {-150, 77}, QRectF(20, 10, 40, 30)},
    };
    struct Case {
        const char *name;
        QImage tile;
    };
    const Case tiles[] = {{"a square tile", ownPixelsTile(16, 16)},
                          {"an odd tile, whose period is not whole at some ratios", ownPixelsTile(13, 9)}};
    // A ground under the tile shows as the ground filled first and the tile over it: opaque
    // (laid into the device pixels), translucent (what the device held shows through), none.
    const QColor grounds[] = {QColor(0xf4, 0xf7, 0xfa), QColor(20, 120, 200, 90), QColor()};
    // The painter as a view's own, or as another's that fades, blends otherwise or smooths edges.
    struct State {
        const char *name;
        std::function<void(QPainter &)> set;
    };
    const State states[] = {
        {"plain", [](QPainter &) {}},
        {"at 60% opacity", [](QPainter &painter) { painter.setOpacity(0.6); }},
        {"multiplying", [](QPainter &painter) { painter.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        {"antialiased", [](QPainter &painter) { painter.setRenderHint(QPainter::Antialiasing); }},
    };
    for (const Case &tile : tiles) {
        for (const double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0}) {
            for (const bool smooth : {false, true}) {
                // One tile for every ground, state and place in turn, as a view painted again
                // after moving or recolouring.
                DevicePixelTile devicePixels(tile.tile);
                for (const QColor &ground : grounds) {
                    for (const State &state : states) {
                        // Only an opaque ground goes into the device pixels as the painter allows.
                        if ((!ground.isValid() || ground.alpha() != 255) && &state != &states[0])
                            continue;
                        for (const Place &place : places) {
                            SCOPED_TRACE(testing::Message()
                                         << tile.name << " at ratio " << ratio << (smooth ? ", smooth" : "") << ", ground "
                                         << (ground.isValid() ? ground.name(QColor::HexArgb).toStdString() : "none") << ", "
                                         << state.name << ", moved by " << place.world.dx() << "," << place.world.dy()
                                         << ", origin " << place.brushOrigin.x() << "," << place.brushOrigin.y());
                            const QImage expected = filled(ratio, place, smooth, [&](QPainter &painter, const QRectF &rect) {
                                state.set(painter);
                                if (ground.isValid())
                                    painter.fillRect(rect, ground);
                                painter.fillRect(rect, QBrush(tile.tile));
                            });
                            const QImage actual = filled(ratio, place, smooth, [&](QPainter &painter, const QRectF &rect) {
                                state.set(painter);
                                devicePixels.fill(painter, rect, ground);
                                // The painter's own brush origin is left as it was.
                                EXPECT_EQ(painter.brushOrigin(), place.brushOrigin);
                            });
                            EXPECT_EQ(imageDifference(actual, expected), "");
                        }
                    }
                }
            }
        }
    }
}

TEST(DevicePixelTile, AnEmptyTileFillsNothing)
{
    DevicePixelTile none;
    EXPECT_TRUE(none.isNull());
    const Place place{{}, {0, 0}, QRectF(0, 0, 100, 100)};
    const QImage untouched = filled(2.0, place, false, [](QPainter &, const QRectF &) {});
    EXPECT_EQ(imageDifference(filled(2.0, place, false, [&](QPainter &painter, const QRectF &rect) { none.fill(painter, rect); }),
                              untouched),
              "");
    // With a ground, the ground alone.
    const QColor ground(40, 60, 80);
    EXPECT_EQ(imageDifference(filled(2.0, place, false, [&](QPainter &painter, const QRectF &rect) { none.fill(painter, rect, ground); }),
                              filled(2.0, place, false, [&](QPainter &painter, const QRectF &rect) { painter.fillRect(rect, ground); })),
              "");
}

#include "plot/PlotPainting.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A hatching tile of 32 pixels for 16 points, translucent, with a pixel of its own colour at
// each place, so that a tile sampled at other places than the painter samples it shows.
QImage hatching()
{
    QImage tile(32, 32, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            tile.setPixel(x, y, qPremultiply(qRgba(8 * x, 8 * y, (x + y) % 2 ? 255 : 40, (x + 2 * y) % 7 == 0 ? 230 : 90)));
    tile.setDevicePixelRatio(2.0);
    return tile;
}

QImage drawn(const QPointF &offset, double ratio, bool copiedTile)
{
    QImage image(int(120 * ratio), int(90 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 200));
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(offset);
    const Fill fill = Fill::fromImage(hatching());
    const QRectF bar(3.25, 4.5, 41.5, 70.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(copiedTile ? PlotPainting::brush(fill, bar, painter) : PlotPainting::brush(fill, bar));
    painter.drawRoundedRect(bar, 2.0, 2.0);
    return image;
}

TEST(PlotPaintingTest, ATileCopiedAtTheDevicesPixelsShowsAsTheTileSampled)
{
    const std::pair<QPointF, double> cases[] = {
        {{0.0, 0.0}, 1.0}, {{17.0, 9.0}, 1.0}, {{12.5, 7.25}, 1.0}, {{-3.75, 40.4}, 1.0}, {{5.5, 3.0}, 2.0}};
    for (const auto &[offset, ratio] : cases) {
        SCOPED_TRACE(testing::Message() << "moved by " << offset.x() << ", " << offset.y() << " at ratio " << ratio);
        EXPECT_TRUE(drawn(offset, ratio, true) == drawn(offset, ratio, false));
    }
}

} // namespace

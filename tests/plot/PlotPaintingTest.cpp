#include "plot/PlotPainting.h"

#include "TestImages.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage drawn(const QPointF &offset, double ratio, bool copiedTile)
{
    QImage image(int(120 * ratio), int(90 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 200));
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(offset);
    const Fill fill = Fill::fromImage(hatchingTile());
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

namespace {

struct LinesCase {
    const char *name;
    double ratio;
    QTransform world;
    double opacity;
    QPen pen;
};

// Lines across and along the pixels: whole, half and odd fractions, reversed, of no length,
// past the device's edges, and slanted among them.
QList<QLineF> manyLines()
{
    QList<QLineF> lines;
    for (int i = 0; i < 60; ++i) {
        const double along = -7.0 + i * 3.37, across = 0.5 * i + (i % 4) * 0.25 + (i % 3) * 0.13;
        const double length = (i % 9 == 0) ? 0.0 : 5.0 + (i % 7) * 11.3 + (i % 2) * 0.5;
        const QLineF line = i % 2 ? QLineF(along, across, along + length, across) : QLineF(across, along, across, along + length);
        lines << (i % 5 == 0 ? QLineF(line.p2(), line.p1()) : line);
    }
    lines << QLineF(10.0, 10.0, 70.0, 52.5) << QLineF(-20.0, 40.0, 300.0, 40.0) << QLineF(30.25, -10.0, 30.25, 200.0);
    return lines;
}

QImage linesOn(const LinesCase &c, bool throughDrawLines)
{
    QImage image(int(130 * c.ratio), int(100 * c.ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 245, 230));
    image.setDevicePixelRatio(c.ratio);
    QPainter painter(&image);
    painter.setWorldTransform(c.world);
    painter.setOpacity(c.opacity);
    painter.setPen(c.pen);
    if (throughDrawLines) {
        PlotPainting::drawLines(painter, manyLines());
    } else {
        for (const QLineF &line : manyLines())
            painter.drawLine(line);
    }
    return image;
}

QPen flatPen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

TEST(PlotPaintingTest, LinesShowAsDrawLineDrawsThem)
{
    const QColor grid = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f);
    const LinesCase cases[] = {
        {"a translucent grid", 1.0, {}, 1.0, flatPen(grid, 1.0)},
        {"an opaque line", 1.0, {}, 1.0, flatPen(Qt::darkBlue, 1.0)},
        {"moved by fractions", 1.0, QTransform::fromTranslate(3.25, -1.5), 1.0, flatPen(grid, 1.0)},
        {"at half the opacity", 1.0, QTransform::fromTranslate(2.0, 4.0), 0.5, flatPen(grid, 1.0)},
        {"at twice the pixels", 2.0, QTransform::fromTranslate(0.75, 1.5), 1.0, flatPen(grid, 1.0)},
        {"at three times the pixels", 3.0, {}, 1.0, flatPen(grid, 1.0)},
        {"scaled by the painter", 1.0, QTransform::fromScale(2.0, 2.0), 1.0, flatPen(grid, 1.0)},
        {"scaled by a fraction", 1.0, QTransform::fromScale(1.5, 1.5), 1.0, flatPen(grid, 1.0)},
        {"turned", 1.0, QTransform().rotate(30.0), 1.0, flatPen(grid, 1.0)},
        {"a wider pen", 1.0, {}, 1.0, flatPen(grid, 3.0)},
        {"a cosmetic pen", 2.0, {}, 1.0, QPen(grid, 0.0)},
        {"square caps", 1.0, {}, 1.0, QPen(grid, 1.0)},
        {"dashes", 1.0, {}, 1.0, QPen(grid, 1.0, Qt::DashLine, Qt::FlatCap)},
    };
    for (const LinesCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(imageDifference(linesOn(c, true), linesOn(c, false)), "");
    }
}

} // namespace

/*
 * Holds PlotPainting's brush(), drawLines() and drawPolylines() to what plain QPainter calls draw.
 * A helper for each paints one case on a new image, and its bool picks the way through
 * PlotPainting or the reference way; everything else about the two pictures is the same. Most
 * comparisons are exact. Only polylines drawn in pieces get a tolerance, measured as the share of
 * each pixel that the line covers.
 */
#include "plot/PlotPainting.h"

#include "TestImages.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>

namespace {

QImage drawn(const QPointF &offset, double ratio, bool copiedTile)
{
    // The image has ratio times as many pixels each way, and the ratio is set before the painter
    // opens. The painter then works in the same 120 × 90 logical points at every ratio.
    QImage image(int(120 * ratio), int(90 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(30, 120, 200));
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The move comes before the brush is made, because one overload of brush() takes the painter
    // as it stands at that moment.
    painter.translate(offset);
    const Fill fill = Fill::fromImage(hatchingTile());
    // Fractional edges and round corners bring antialiased pixels into the comparison, not only
    // the inside of the bar.
    const QRectF bar(3.25, 4.5, 41.5, 70.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(copiedTile ? PlotPainting::brush(fill, bar, painter) : PlotPainting::brush(fill, bar));
    painter.drawRoundedRect(bar, 2.0, 2.0);
    return image;
}

TEST(PlotPaintingTest, ATileCopiedAtTheDevicesPixelsShowsAsTheTileSampled)
{
    // Whole moves, fractional ones, one that pushes the bar past the left and bottom edges, and
    // one at ratio 2, where 5.5 points are 11 whole pixels.
    const std::pair<QPointF, double> cases[] = {
        {{0.0, 0.0}, 1.0}, {{17.0, 9.0}, 1.0}, {{12.5, 7.25}, 1.0}, {{-3.75, 40.4}, 1.0}, {{5.5, 3.0}, 2.0}};
    for (const auto &[offset, ratio] : cases) {
        SCOPED_TRACE(testing::Message() << "moved by " << offset.x() << ", " << offset.y() << " at ratio " << ratio);
        // Compares the pixels exactly, so a tile shifted by even one pixel shows.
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
        // Odd lines run across and even ones down. For i = 5, along is 9.85, across 3.01 and
        // length 62, which gives a level line from x = 9.85 to 71.85 at y = 3.01; as a multiple of
        // 5 it is then reversed.
        const double along = -7.0 + i * 3.37, across = 0.5 * i + (i % 4) * 0.25 + (i % 3) * 0.13;
        // Each ninth line has no length, a case where drawLine() and a quicker way of drawing
        // could easily part.
        const double length = (i % 9 == 0) ? 0.0 : 5.0 + (i % 7) * 11.3 + (i % 2) * 0.5;
        const QLineF line = i % 2 ? QLineF(along, across, along + length, across) : QLineF(across, along, across, along + length);
        lines << (i % 5 == 0 ? QLineF(line.p2(), line.p1()) : line);
    }
    // One slanted line, then a level and an upright one that pass both edges of the 130 × 100
    // picture.
    lines << QLineF(10.0, 10.0, 70.0, 52.5) << QLineF(-20.0, 40.0, 300.0, 40.0) << QLineF(30.25, -10.0, 30.25, 200.0);
    return lines;
}

QImage linesOn(const LinesCase &c, bool throughDrawLines)
{
    QImage image(int(130 * c.ratio), int(100 * c.ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 245, 230));
    image.setDevicePixelRatio(c.ratio);
    // Antialiasing stays off here, unlike in the other two helpers, so a line's rounding to whole
    // pixels is what gets compared.
    QPainter painter(&image);
    painter.setWorldTransform(c.world);
    painter.setOpacity(c.opacity);
    painter.setPen(c.pen);
    if (throughDrawLines) {
        PlotPainting::drawLines(painter, manyLines());
    } else {
        // Drawn one at a time, translucent lines blend again wherever they cross. drawLines() has
        // to keep those darker crossings, so it cannot merge the lines into one shape.
        for (const QLineF &line : manyLines())
            painter.drawLine(line);
    }
    return image;
}

QPen flatPen(const QColor &color, double width)
{
    // QPen's default cap is square and adds half the pen's width at each end. The flat cap ends a
    // line at its points; the case of square caps below uses the default instead.
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

TEST(PlotPaintingTest, LinesShowAsDrawLineDrawsThem)
{
    const QColor grid = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f);
    // The cases vary one thing at a time from a flat, solid pen of width 1: colour, position,
    // opacity, pixel ratio, transform, width, cap and dashes. A pen of width 0 is cosmetic, one
    // device pixel wide whatever the scale.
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
        // An empty string means no difference; otherwise the text appears in the failure message.
        EXPECT_EQ(imageDifference(linesOn(c, true), linesOn(c, false)), "");
    }
}

// A month's line across a chart: a sine that wanders, with a few sharp turns.
QList<QPointF> chartLine(int count, double width, double height)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i) {
        // The sine swings 30 % of the height about the middle, and each 23rd point, the first
        // included, is set off by another 15 %. At a height of 90 that is 27 and 13.5 points, so y
        // stays within the picture. In x the points run from 4 to width - 4, and the max() keeps a
        // count of 1 from dividing by zero.
        const double y = height / 2 + std::sin(i * 0.37) * height * 0.3 + ((i % 23 == 0) ? height * 0.15 : 0.0);
        points << QPointF(4.0 + i * (width - 8.0) / std::max(count - 1, 1), y);
    }
    return points;
}

// Sharp zigzags: every join turns by more than a right angle.
QList<QPointF> zigzag(int count, double width, double height)
{
    // At 50 points over 240 × 90, each step goes about 4.7 points sideways and 78 up or down.
    QList<QPointF> points;
    for (int i = 0; i < count; ++i)
        points << QPointF(4.0 + i * (width - 8.0) / std::max(count - 1, 1), i % 2 ? 6.0 : height - 6.0);
    return points;
}

struct PolylineCase {
    const char *name;
    double ratio;
    QTransform world;
    double opacity;
    QPen pen;
    // Separate lines that share one pen; no stroke joins the end of one to the start of the next.
    QList<QList<QPointF>> runs;
};

QImage polylineOn(const PolylineCase &c, bool throughDrawPolyline)
{
    QImage image(int(240 * c.ratio), int(90 * c.ratio), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 245, 230));
    image.setDevicePixelRatio(c.ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(c.world);
    painter.setOpacity(c.opacity);
    painter.setPen(c.pen);
    if (throughDrawPolyline) {
        PlotPainting::drawPolylines(painter, c.runs);
    } else {
        // The reference puts all runs in one path, so a translucent pen blends once even where
        // runs cross. Runs of fewer than two points are left out, since they have no segment to
        // draw.
        QPainterPath path;
        for (const QList<QPointF> &run : c.runs)
            if (run.size() >= 2)
                path.addPolygon(QPolygonF(run));
        painter.drawPath(path);
    }
    return image;
}

// Makes the kind of pen expected to be drawn in pieces when it is opaque. Other caps, joins or
// dashes appear among the cases that have to match one path exactly.
QPen roundJoined(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Polylines drawn in pieces cover what they cover drawn as one path: the pixels differ only
// by antialiasing, where two pieces overlap. Lines that cannot be drawn so (translucent,
// dashed, faded, bevelled) are drawn with all their runs as one path, pixel for pixel, and so
// are lines no longer than a piece.
TEST(PlotPaintingTest, PolylinesShowAsOnePathDrawsThem)
{
    const QColor blue(30, 120, 200);
    // The 18 points of one case stand against the 17 of "a single piece" in the other list, so the
    // two hold the limit from both sides. The several runs include one of a single point, which
    // must not disturb its neighbours.
    const PolylineCase inPieces[] = {
        {"a chart's line", 1.0, {}, 1.0, roundJoined(blue, 2.0), {chartLine(360, 240, 90)}},
        {"at twice the pixels", 2.0, {}, 1.0, roundJoined(blue, 2.0), {chartLine(360, 240, 90)}},
        {"at one and a half", 1.5, QTransform::fromTranslate(0.3, 0.7), 1.0, roundJoined(blue, 2.0), {chartLine(97, 240, 90)}},
        {"sharp turns", 2.0, {}, 1.0, roundJoined(Qt::black, 3.5), {zigzag(50, 240, 90)}},
        {"a hairline", 1.0, {}, 1.0, roundJoined(Qt::darkRed, 1.0), {chartLine(120, 240, 90)}},
        {"one point past a piece", 2.0, {}, 1.0, roundJoined(blue, 2.0), {chartLine(18, 240, 90)}},
        {"scaled and turned", 1.0, QTransform().rotate(8.0).scale(0.9, 1.1), 1.0, roundJoined(blue, 2.5), {chartLine(200, 240, 90)}},
        {"several runs", 2.0, {}, 1.0, roundJoined(blue, 2.0), {chartLine(120, 240, 90), chartLine(1, 240, 90), zigzag(40, 240, 90)}},
    };
    for (const PolylineCase &c : inPieces) {
        SCOPED_TRACE(c.name);
        const QImage pieces = polylineOn(c, true), whole = polylineOn(c, false);
        // Checked first because the loops read both pictures at the same coordinates.
        ASSERT_EQ(pieces.size(), whole.size());
        // How much of a pixel the line covers, read from its most telling channel.
        const QColor ground(250, 245, 230), line = c.pen.color();
        // Takes the channel in which line and ground differ most, for the finest scale. Blue (30,
        // 120, 200) differs from the ground by 220, 125 and 30, so red is read; for dark red it is
        // green, with 245.
        const int channel = std::abs(ground.red() - line.red()) >= std::abs(ground.green() - line.green())
            ? (std::abs(ground.red() - line.red()) >= std::abs(ground.blue() - line.blue()) ? 0 : 2)
            : (std::abs(ground.green() - line.green()) >= std::abs(ground.blue() - line.blue()) ? 1 : 2);
        const auto value = [channel](QRgb rgb) { return channel == 0 ? qRed(rgb) : channel == 1 ? qGreen(rgb) : qBlue(rgb); };
        const double groundValue = value(ground.rgb()), lineValue = value(line.rgb());
        // Gives 0 for bare ground and 1 for the full line colour: with the blue line, a red of 140
        // is (140 - 250) / (30 - 250) = 0.5. The line's colour has to differ from the ground, or
        // this divides by zero.
        const auto coverage = [&](QRgb rgb) { return (value(rgb) - groundValue) / (lineValue - groundValue); };
        int covered = 0, differing = 0;
        double largest = 0.0;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const double a = coverage(pieces.pixel(x, y)), b = coverage(whole.pixel(x, y));
                covered += b > 0.0;
                // Counts any difference at all, however small; the limit on the count is a tenth
                // of the pixels that the whole path touches.
                differing += a != b;
                // A pixel covered by c and blended twice comes to 1 - (1 - c)², at most 0.25 too
                // much, when c is a half. A pixel that is full in one picture and empty in the
                // other differs by 1, so the limit of 0.5 lies between the two.
                largest = std::max(largest, std::abs(a - b));
            }
        }
        // Two pieces that overlap by a fraction of a pixel blend it twice where the path
        // covers it once: a rim's antialiasing, never a pixel the line covers in one and not
        // in the other (a join left out, a piece drawn out of place).
        EXPECT_LE(largest, 0.5) << differing << " of " << covered << " pixels differ";
        EXPECT_LE(differing, covered / 10);
    }

    // Each case has a reason to match exactly: a pen or opacity for which overlapping pieces or
    // their ends would show, or too few points to divide. In the last one, runs drawn one by one
    // would darken where they cross.
    const PolylineCase asOnePath[] = {
        {"translucent", 2.0, {}, 1.0, roundJoined(QColor(30, 120, 200, 120), 2.0), {chartLine(360, 240, 90)}},
        {"faded", 1.0, {}, 0.5, roundJoined(blue, 2.0), {chartLine(360, 240, 90)}},
        {"dashed", 1.0, {}, 1.0, QPen(blue, 2.0, Qt::DashLine, Qt::FlatCap, Qt::RoundJoin), {chartLine(360, 240, 90)}},
        {"bevelled", 1.0, {}, 1.0, QPen(blue, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin), {chartLine(360, 240, 90)}},
        {"round caps", 1.0, {}, 1.0, QPen(blue, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin), {zigzag(40, 240, 90)}},
        {"cosmetic", 2.0, {}, 1.0, QPen(blue, 0.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin), {chartLine(360, 240, 90)}},
        {"a single piece", 2.0, {}, 1.0, roundJoined(blue, 2.0), {chartLine(17, 240, 90)}},
        {"a single point", 1.0, {}, 1.0, roundJoined(blue, 2.0), {chartLine(1, 240, 90)}},
        {"translucent runs that cross", 1.0, {}, 1.0, roundJoined(QColor(30, 120, 200, 120), 2.0),
         {chartLine(360, 240, 90), zigzag(30, 240, 90), chartLine(1, 240, 90)}},
    };
    for (const PolylineCase &c : asOnePath) {
        SCOPED_TRACE(c.name);
        // No tolerance here. For the single point, both pictures have to be bare ground.
        EXPECT_EQ(imageDifference(polylineOn(c, true), polylineOn(c, false)), "");
    }
}

} // namespace


#include "plot/PlotPainting.h"
#include "plot/ScatterPlot.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// A wandering line of `count` points across `width` pixels, with jumps now and then.
QList<QPointF> wandering(int count, double width, quint32 seed)
{
    QRandomGenerator random(seed);
    QList<QPointF> run;
    double y = 120;
    for (int i = 0; i < count; ++i) {
        y += (random.generateDouble() - 0.5) * 6.0;
        if (random.bounded(60) == 0)
            y += (random.generateDouble() - 0.5) * 80.0;
        y = std::clamp(y, 10.0, 230.0);
        run << QPointF(5.0 + i * width / count, y);
    }
    return run;
}

TEST(ScatterPlotDensity, ARunNoDenserThanThePixelsIsDrawnThroughEveryPoint)
{
    const QList<QList<QPointF>> runs = {
        {},
        {QPointF(1, 1), QPointF(1.2, 5)},
        wandering(300, 300.0, 1),
        wandering(150, 300.0, 2),
    };
    for (const QList<QPointF> &run : runs)
        EXPECT_EQ(ScatterPlot::shapingPoints(run, QTransform()), run) << run.size();
    // The device's own pixels count: ten times as many give a run of 2900 points over 300
    // room for each point.
    const QList<QPointF> run = wandering(2900, 300.0, 3);
    EXPECT_EQ(ScatterPlot::shapingPoints(run, QTransform::fromScale(10, 10)), run);
    EXPECT_LT(ScatterPlot::shapingPoints(run, QTransform()).size(), run.size());
}

TEST(ScatterPlotDensity, ADenseRunKeepsInEachColumnItsFirstHighestLowestAndLastPointInOrder)
{
    const QList<QPointF> run = wandering(2900, 300.0, 4);
    const QList<QPointF> kept = ScatterPlot::shapingPoints(run, QTransform());
    ASSERT_LT(kept.size(), run.size());
    EXPECT_EQ(kept.first(), run.first());
    EXPECT_EQ(kept.last(), run.last());
    // A subsequence of the run.
    qsizetype at = 0;
    for (const QPointF &point : kept) {
        while (at < run.size() && run[at] != point)
            ++at;
        ASSERT_LT(at, run.size()) << "a kept point out of order or not in the run";
    }
    // Per column: at most four points, the same extremes, the same first and last.
    for (int column = 5; column < 305; ++column) {
        QList<QPointF> all, some;
        for (const QPointF &p : run)
            if (int(std::floor(p.x())) == column)
                all << p;
        for (const QPointF &p : kept)
            if (int(std::floor(p.x())) == column)
                some << p;
        if (all.isEmpty())
            continue;
        SCOPED_TRACE(column);
        EXPECT_LE(some.size(), 4);
        const auto byY = [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); };
        EXPECT_EQ(std::min_element(some.begin(), some.end(), byY)->y(), std::min_element(all.begin(), all.end(), byY)->y());
        EXPECT_EQ(std::max_element(some.begin(), some.end(), byY)->y(), std::max_element(all.begin(), all.end(), byY)->y());
        EXPECT_EQ(some.first(), all.first());
        EXPECT_EQ(some.last(), all.last());
    }
}

// The rows of column `x` that are inked at least half, top and bottom (-1 when none).
std::pair<int, int> inkedRows(const QImage &image, int x)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        if (qAlpha(image.pixel(x, y)) >= 128) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    return {top, bottom};
}

// Whether the inked rows of every column of `inner` lie within those of the same column of
// `outer` or of a column beside it, give or take `rows`.
bool withinAPixel(const QImage &inner, const QImage &outer, int rows)
{
    for (int x = 1; x + 1 < inner.width(); ++x) {
        const auto [top, bottom] = inkedRows(inner, x);
        if (top < 0)
            continue;
        int lowest = outer.height(), highest = -1;
        for (int beside = x - 1; beside <= x + 1; ++beside) {
            const auto [outerTop, outerBottom] = inkedRows(outer, beside);
            if (outerTop >= 0) {
                lowest = std::min(lowest, outerTop);
                highest = std::max(highest, outerBottom);
            }
        }
        if (top < lowest - rows || bottom > highest + rows) {
            ADD_FAILURE() << "column " << x << ": rows " << top << "-" << bottom << " beside " << lowest << "-" << highest;
            return false;
        }
    }
    return true;
}

TEST(ScatterPlotDensity, ADenseLineDrawnThroughItsShapingPointsStandsWithinAPixelOfEveryPointDrawn)
{
    const auto drawn = [](const QList<QPointF> &points, const QPen &pen) {
        QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        QPainterPath path;
        path.addPolygon(QPolygonF(points));
        painter.drawPath(path);
        return image;
    };
    for (const double width : {1.0, 2.0, 3.0}) {
        for (const quint32 seed : {5u, 6u}) {
            SCOPED_TRACE(testing::Message() << "width " << width << " seed " << seed);
            const QList<QPointF> run = wandering(2900, 300.0, seed);
            const QPen round = PlotPainting::pen({width, Qt::black, {}});
            QPen bevel = round;
            bevel.setJoinStyle(Qt::BevelJoin);
            const QImage every = drawn(run, round);
            const QImage shaped = drawn(ScatterPlot::shapingPoints(run, QTransform()), bevel);
            // Up and down by no more than half the line's width (where a segment's flat end
            // turns with it), across by no more than a pixel.
            const int rows = int(std::ceil(width / 2));
            EXPECT_TRUE(withinAPixel(shaped, every, rows));
            EXPECT_TRUE(withinAPixel(every, shaped, rows));
        }
    }
}

} // namespace

// Bars with a fill of their own, drawn with their plot's others: each shows its own colour or
// tile, laid as the painter's brush lays it, and an outline of its own.
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "plot/PlotPainting.h"
#include "TestImages.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(BarPlotOwnStyles, EachBarShowsItsOwnFillAndOutline)
{
    GraphHostView host;
    host.resize(400, 300);
    Graph &graph = host.graph();
    graph.paddings = QMarginsF();
    auto *bars = graph.addPlot(std::make_unique<BarPlot>(QStringLiteral("bars")));
    bars->setDataSource([] { return 4; }, [](int field, int index) -> std::optional<double> {
        return field == Plot::FieldX ? double(index) : 10.0;
    });
    bars->setBarWidth(0.7);
    bars->setBarCornerRadius(2.0);
    const QColor shared(90, 206, 252, 153), orange(255, 164, 21, 153);
    bars->setFill(Fill::fromColor(shared));
    bars->setLineStyle({2.0, QColor(71, 168, 252, 128), {}});
    const Fill hatched = Fill::fromImage(hatchingTile());
    bars->setFillSource([&](int index) -> std::optional<Fill> {
        if (index == 1)
            return Fill::fromColor(orange);
        if (index == 2)
            return hatched;
        return std::nullopt;
    });
    bars->setLineSource([](int index) -> std::optional<LineStyle> {
        if (index == 3)
            return LineStyle{3.0, QColor(200, 0, 0), {4.0, 4.0}};
        return std::nullopt;
    });
    graph.reloadData();
    graph.plotSpace().setXRange(PlotRange{-0.6, 4.2});
    graph.plotSpace().setYRange(PlotRange{0.0, 12.0});

    const QImage image = host.imageOfLayer();
    const auto at = [&](double x, double y) { return host.viewPointOfPlotPoint(x, y).toPoint(); };
    // A colour over nothing, as a translucent fill leaves it (to a step of rounding).
    const auto near = [](QRgb pixel, const QColor &colour) {
        const QRgb over = qPremultiply(colour.rgba());
        return std::abs(qRed(pixel) - qRed(over)) <= 1 && std::abs(qGreen(pixel) - qGreen(over)) <= 1 &&
               std::abs(qBlue(pixel) - qBlue(over)) <= 1 && std::abs(qAlpha(pixel) - qAlpha(over)) <= 1;
    };
    EXPECT_TRUE(near(image.pixel(at(0, 5)), shared)) << "a bar of the plot's own fill";
    EXPECT_TRUE(near(image.pixel(at(1, 5)), orange)) << "a bar of its own colour";
    EXPECT_TRUE(near(image.pixel(at(3, 5)), shared)) << "a bar of the plot's fill inside a dashed outline";

    // The tiled bar's inside: the tile as the brush lays it on this device.
    QImage probe(image.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter probePainter(&probe);
    const std::optional<QImage> tile = PlotPainting::deviceTile(hatched, probePainter);
    ASSERT_TRUE(tile);
    for (const double y : {2.0, 5.0, 8.0})
        for (const double dx : {-0.2, 0.0, 0.15}) {
            const QPoint p = at(2 + dx, y);
            EXPECT_EQ(image.pixel(p), tile->pixel(p.x() % tile->width(), p.y() % tile->height())) << p.x() << "," << p.y();
        }

    // The dashed outline runs along the bar's left edge with gaps.
    const int edge = at(2.65, 0).x();
    int inked = 0, clear = 0;
    for (int y = at(0, 9).y(); y < at(0, 1).y(); ++y)
        (qRed(image.pixel(edge, y)) > 100 && qGreen(image.pixel(edge, y)) < 60 ? inked : clear)++;
    EXPECT_GT(inked, 10);
    EXPECT_GT(clear, 10);
}

} // namespace

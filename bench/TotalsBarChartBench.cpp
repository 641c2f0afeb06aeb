// The dashboard's four-year bar chart on the large archive (360 monthly records over 200
// categories): building the stacked bars of the 150 asset categories (records per year,
// the category order, axes and plots) and drawing them into an image of the chart's size,
// then drawing alone. The target is a frame (16.7 ms) for the build and draw together.
#include "support/ArchiveGenerator.h"
#include "support/BenchMain.h"
#include "support/BenchStore.h"

#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "shell/TotalsBarChart.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr QSize ChartSize(560, 300);

using Fixture = BenchStore;

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Distinct colours, as the panel's colour tables give them.
QColor layerColor(const QString &categoryID, bool)
{
    return QColor::fromHsv(int(qHash(categoryID) % 360), 160, 220);
}

void draw(const TotalsBarChart &chart, QImage &image)
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    chart.renderTo(painter, QRectF(QPointF(), ChartSize));
}

void BM_BuildAndDrawStackedBars(benchmark::State &state)
{
    fixture();
    TotalsBarChart chart;
    chart.resize(ChartSize);
    chart.setColorProvider(layerColor);
    QImage image(ChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.reload(1);
        draw(chart, image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["plots"] = double(chart.graph().allPlots().size());
}
BENCHMARK(BM_BuildAndDrawStackedBars)->Unit(benchmark::kMillisecond);

void BM_DrawStackedBars(benchmark::State &state)
{
    fixture();
    TotalsBarChart chart;
    chart.resize(ChartSize);
    chart.setColorProvider(layerColor);
    chart.reload(1);
    QImage image(ChartSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        draw(chart, image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DrawStackedBars)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const int code = runWidgetBenchmarks(argc, argv, [] {
        std::printf("Archive: 360 monthly records over 200 categories; chart %d x %d\n", ChartSize.width(),
                    ChartSize.height());
    });
    NWData::setShared(nullptr);
    return code;
}

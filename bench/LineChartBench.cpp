// The line chart on the large archive (360 monthly records over 200 categories): building
// the series (net worth with its trend; the tags series over every tag), drawing the whole
// page into a 1128 × 680 image with the stacked bars on (720 translucent bars), and finding
// the point under a click. The target is a frame (16.7 ms) for each of the first three and
// 1 ms for the hit. Also the first band of the graph at 4K twice over drawn into a layer of
// fresh memory (a turn's share, 8 ms, at most).
#include "support/ArchiveGenerator.h"
#include "support/BenchMain.h"

#include "charts/line/LineChartModel.h"
#include "charts/line/LineChartViewController.h"
#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/ImageMemory.h"
#include "plot/GraphHostView.h"
#include "plot/LayerBands.h"
#include "plot/PlotAnimation.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

// One store over the generated archive with its own preferences, shared by the benchmarks.
struct Fixture {
    QTemporaryDir folder;
    platform::Preferences preferences{folder.filePath("prefs.ini")};
    platform::NotificationCenter center;
    NWData store{folder.path(), preferences, center};
    platform::FixedClock clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};

    Fixture()
    {
        PlotAnimation::setEnabled(false);
        store.setAppData(ArchiveGenerator::makeModel());
        store.sortNWArray(store.appData()->nwLogArray());
        QStringList tags;
        for (const QLX_TagsPtr &tag : store.appData()->tags())
            tags << *tag->ID();
        store.setSelectedTagIDs(tags);
        preferences.setValue("NWFilterIDArrayKey", tags);
        preferences.setValue("nwShowTrend", true);
        preferences.setValue("nwPastRecords", 24);
        preferences.setValue("nwFutureRecords", 12);
        preferences.setValue("nwShowGoal", true);
        preferences.setValue("NWGoalTypeKey", 1);
        preferences.setValue("nwGoalAmount", 2500000.0);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void seriesOfKind(benchmark::State &state, int kind)
{
    Fixture &f = fixture();
    f.preferences.setValue("LnChartType", kind);
    f.preferences.setValue("nwStackedChart", false);
    LineChartModel model(f.store, f.preferences, f.clock);
    model.loadChartTypeSettings();
    for (auto _ : state) {
        model.reload();
        benchmark::DoNotOptimize(model.dataArray().size());
    }
    state.counters["points"] = double(model.dataArray().size());
}

void BM_SeriesNetWorthWithTrend(benchmark::State &state)
{
    seriesOfKind(state, LineChartModel::NetWorth);
}
BENCHMARK(BM_SeriesNetWorthWithTrend)->Unit(benchmark::kMillisecond);

void BM_SeriesTagsOverEveryTag(benchmark::State &state)
{
    seriesOfKind(state, LineChartModel::Tags);
}
BENCHMARK(BM_SeriesTagsOverEveryTag)->Unit(benchmark::kMillisecond);

// The page with net worth, goal and trend, and the stacked bars of every month when `stacked`.
std::unique_ptr<LineChartViewController> loadedPage(bool stacked = true, const QSize &size = QSize(1128, 680))
{
    Fixture &f = fixture();
    f.preferences.setValue("LnChartType", 0);
    f.preferences.setValue("nwStackedChart", stacked);
    auto page = std::make_unique<LineChartViewController>(f.store, f.clock);
    page->resize(size);
    page->nwDataReFetchedHandler();
    return page;
}

void BM_DrawPage(benchmark::State &state)
{
    std::unique_ptr<LineChartViewController> page = loadedPage();
    QImage image(1128, 680, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Drawn afresh each time: the host's cached layer would otherwise be copied.
        page->hostView()->graph().setNeedsDisplay();
        image.fill(Qt::white);
        page->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);

// The page's graph at 4K twice over (3,600 x 2,000 pixels), drawn a band of rows at a time as
// a graph that large is drawn on view, into a layer made afresh: the first band's turn (the
// longest) with the layer's pages taken at once (0) or band by band (1).
void BM_FirstBandOfAFreshLayer(benchmark::State &state)
{
    using platform::ImageMemory;
    std::unique_ptr<LineChartViewController> page = loadedPage(false, QSize(1840, 1060));
    page->show();
    QCoreApplication::processEvents();
    GraphHostView *host = page->hostView();
    const qreal ratio = 2;
    const QSize pixels = (QSizeF(host->size()) * ratio).toSize();
    const int bands = LayerBands::count(pixels, GraphHostView::LayerBandPixels);
    const auto fresh = state.range(0) ? ImageMemory::FreshPages::TakenBandByBand : ImageMemory::FreshPages::TakenAtOnce;
    for (auto _ : state) {
        {
            QImage view, store;
            QImage &layer = ImageMemory::viewInStore(view, store, pixels, QImage::Format_ARGB32_Premultiplied, fresh);
            layer.setDevicePixelRatio(ratio);
            LayerBands::draw(layer, 0, bands, [&](QPainter &painter) { host->graph().draw(painter, host->rect()); });
            benchmark::DoNotOptimize(layer.bits());
            state.PauseTiming();
        }
        // The layer's memory given back to the system: the next one is fresh again.
        malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["bands"] = bands;
    state.counters["pixels"] = double(pixels.width()) * pixels.height();
}
BENCHMARK(BM_FirstBandOfAFreshLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HitAPoint(benchmark::State &state)
{
    std::unique_ptr<LineChartViewController> page = loadedPage();
    GraphHostView *host = page->hostView();
    const NWChartLog &point = page->model().dataArray()[page->model().dataArray().size() / 2];
    const QPointF at = host->viewPointOfPlotPoint(LineChartModel::xOf(point), point.nw) + QPointF(2, 2);
    for (auto _ : state) {
        std::optional<Graph::Hit> hit = host->graph().hitTest(at, host->rect());
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_HitAPoint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        std::printf("Archive: 360 monthly records over 200 categories; page 1128 x 680\n");
    });
}

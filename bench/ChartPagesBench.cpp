// The pie, annual and comparison pages on the large archive (360 monthly records over 200
// categories, 12 tags, 6 types): the pie page's data and each of its six donuts, the annual
// chart and the comparison page's three tabs, each built and drawn into an image of the
// page's size. The target is a frame (16.7 ms) for each.
#include "support/ArchiveGenerator.h"
#include "support/BenchMain.h"

#include "charts/pie/AnnualViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "charts/pie/CompareViewController.h"
#include "charts/pie/PieChartModel.h"
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "widgets/ZududerGraphHost.h"

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QSize PageSize(1128, 680);

// One store over the generated archive with its own preferences, shared by the benchmarks.
struct Fixture {
    QTemporaryDir folder;
    platform::Preferences preferences{folder.filePath("prefs.ini")};
    platform::NotificationCenter center;
    NWData store{folder.path(), preferences, center};

    Fixture()
    {
        PlotAnimation::setEnabled(false);
        store.setAppData(ArchiveGenerator::makeModel());
        store.sortNWArray(store.appData()->nwLogArray());
        // Every asset and liability label carries its amount and name; legends on.
        preferences.setValue("PieLabelType2", 1);
        preferences.setValue("NameInLabel", true);
        preferences.setValue("pieChartsShowLegend", true);
        preferences.setValue("TrendLine", true);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Renders `page` into an image of its size at every iteration, with every graph drawn
// afresh (the hosts' cached layers would otherwise be copied); with the tab of the
// benchmark's argument in front when `tabs` is given.
void drawEachIteration(benchmark::State &state, QWidget *page, QTabWidget *tabs = nullptr)
{
    if (tabs) {
        tabs->setCurrentIndex(int(state.range(0)));
        QApplication::processEvents();
    }
    QImage image(PageSize, QImage::Format_ARGB32_Premultiplied);
    const QList<GraphHostView *> hosts = page->findChildren<GraphHostView *>();
    for (auto _ : state) {
        for (GraphHostView *host : hosts)
            host->graph().setNeedsDisplay();
        image.fill(Qt::white);
        page->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}

// Lays out and paints a page once, as it is shown.
template<class Page>
std::unique_ptr<Page> shownPage(std::unique_ptr<Page> page)
{
    page->resize(PageSize);
    page->show();
    QApplication::processEvents();
    return page;
}

void BM_PieData(benchmark::State &state)
{
    Fixture &f = fixture();
    PieChartModel model(f.store, f.preferences);
    model.reloadTags();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.getCurrentLogItem());
    state.counters["assetSlices"] = model.numberOfRecords(PieChartModel::AssetPie);
    state.counters["liabilitySlices"] = model.numberOfRecords(PieChartModel::LiabilityPie);
}
BENCHMARK(BM_PieData)->Unit(benchmark::kMillisecond);

// The page's full refresh (data, six donuts re-made, legends) as on "dataReFetched".
void BM_PieRefresh(benchmark::State &state)
{
    Fixture &f = fixture();
    auto page = shownPage(std::make_unique<BigPieChartViewController2>(f.store));
    for (auto _ : state)
        page->nwDataReFetchedHandler();
}
BENCHMARK(BM_PieRefresh)->Unit(benchmark::kMillisecond);

// The page drawn with the tab of each donut in front: 0 net worth, 1 assets, 2 liabilities,
// 3 single tag, 4 tags, 5 types.
void BM_PieDrawTab(benchmark::State &state)
{
    Fixture &f = fixture();
    auto page = shownPage(std::make_unique<BigPieChartViewController2>(f.store));
    drawEachIteration(state, page.get(), page->mainChartTabView());
    state.counters["slices"] = double(page->model().numberOfRecords(PieChartModel::Pie(state.range(0))));
}
BENCHMARK(BM_PieDrawTab)->DenseRange(0, PieChartModel::PieCount - 1)->Unit(benchmark::kMillisecond);

void BM_AnnualBuild(benchmark::State &state)
{
    Fixture &f = fixture();
    auto page = shownPage(std::make_unique<AnnualViewController>(f.store));
    for (auto _ : state)
        page->updateChart();
    state.counters["bars"] = double(page->model().numberOfBarsDisplayed());
}
BENCHMARK(BM_AnnualBuild)->Unit(benchmark::kMillisecond);

void BM_AnnualDraw(benchmark::State &state)
{
    Fixture &f = fixture();
    auto page = shownPage(std::make_unique<AnnualViewController>(f.store));
    drawEachIteration(state, page.get());
}
BENCHMARK(BM_AnnualDraw)->Unit(benchmark::kMillisecond);

// The newest month against the one a year before: summary, category tables and totals.
void BM_CompareBuild(benchmark::State &state)
{
    Fixture &f = fixture();
    auto page = shownPage(std::make_unique<CompareViewController>(f.store));
    const QLX_NWLogPtr newest = f.store.appData()->nwLogArray().first();
    const int month = int(newest->month().value_or(1)), year = int(newest->year().value_or(2000));
    for (auto _ : state)
        page->showComparisonOfMonth(month, year, month, year - 1);
}
BENCHMARK(BM_CompareBuild)->Unit(benchmark::kMillisecond);

// The statistics tab's eight charts re-made for the newest net worth.
void BM_CompareStatisticsBuild(benchmark::State &state)
{
    Fixture &f = fixture();
    auto page = shownPage(std::make_unique<CompareViewController>(f.store));
    for (auto _ : state)
        page->redrawCountryComparison();
}
BENCHMARK(BM_CompareStatisticsBuild)->Unit(benchmark::kMillisecond);

// The page drawn with each tab in front: 0 summary, 1 detailed, 2 statistics.
void BM_CompareDrawTab(benchmark::State &state)
{
    Fixture &f = fixture();
    auto page = shownPage(std::make_unique<CompareViewController>(f.store));
    drawEachIteration(state, page.get(), page->tabView());
}
BENCHMARK(BM_CompareDrawTab)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        std::printf("Archive: 360 monthly records over 200 categories, 12 tags, 6 types; page 1128 x 680\n");
    });
}

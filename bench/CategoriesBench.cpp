// The category screens on the large archive (360 monthly records over 200 categories, 40
// tags, 10 types): rebuilding the asset list, the tags screen's master list and one
// category's history pane, each beside the store queries it is made of, opening one
// category's history popover, the line chart's menu and the report choice panel, and a full
// repaint of the asset list with its tag tokens. A screen's rebuild should stay within a frame
// (16 ms) and within about twice its queries.
#include "support/ArchiveGenerator.h"

#include "categories/CategoryCellContent.h"
#include "categories/CategoryDetailPane.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryViewController.h"
#include "categories/MasterListModel.h"
#include "categories/TagsViewController.h"
#include "charts/line/LnChartMenuViewController.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "records/NWCategoryLogsController.h"
#include "reports/ReportChoiceController.h"

#include <QApplication>
#include <QListView>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The shared store holding the large archive, over a temporary folder (nothing is saved).
class Setting {
public:
    Setting()
        : m_preferences(m_folder.filePath(QStringLiteral("prefs.ini")))
    {
        ArchiveGenerator::Options options;
        options.tags = 40;
        options.types = 10;
        m_store = std::make_unique<NWData>(m_folder.path(), m_preferences, m_center);
        m_store->setAppData(ArchiveGenerator::makeModel(options));
        m_store->sortNWArray(m_store->appData()->nwLogArray());
        NWData::setShared(m_store.get());
    }

    NWData &store() { return *m_store; }
    platform::Preferences &preferences() { return m_preferences; }
    platform::NotificationCenter &center() { return m_center; }

    QLX_CategoryPtr middleAsset() const
    {
        const auto &list = m_store->appData()->assetscat();
        return list[list.size() / 2];
    }

private:
    QTemporaryDir m_folder;
    platform::Preferences m_preferences;
    platform::NotificationCenter m_center;
    std::unique_ptr<NWData> m_store;
};

Setting &setting()
{
    static Setting instance;
    return instance;
}

void BM_AssetListRebuild(benchmark::State &state)
{
    setting();
    // The switch off, as a new user has it: hidden categories are tested against the newest record.
    CategoryListModel model(true);
    for (auto _ : state) {
        model.refreshLocalAssets();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_AssetListRebuild)->Unit(benchmark::kMillisecond);

// What the asset list asks of the store: each category's log in the newest record, and its
// tags by ID.
void BM_AssetListQueries(benchmark::State &state)
{
    const QLX_ModelPtr &model = setting().store().appData();
    for (auto _ : state) {
        int found = 0;
        const QLX_NWLogPtr current = model->currentLog();
        for (const QLX_CategoryPtr &category : model->assetscat()) {
            for (const QLX_CategoryLogPtr &log : current->assetLogs()) {
                if (log->categoryID() == category->ID()) {
                    found += log->value().value_or(0) > 0.01;
                    break;
                }
            }
            found += int(CategoryCellContent::resolveTags(category->tags(), model->tags()).size());
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_AssetListQueries)->Unit(benchmark::kMillisecond);

void BM_TagsMasterRebuild(benchmark::State &state)
{
    setting();
    TagsViewController screen;
    for (auto _ : state) {
        screen.reloadData();
        benchmark::DoNotOptimize(screen.masterModel()->rowCount());
    }
}
BENCHMARK(BM_TagsMasterRebuild)->Unit(benchmark::kMillisecond);

// The tags master's queries: every tag's value in the newest record.
void BM_TagsMasterQueries(benchmark::State &state)
{
    const QLX_ModelPtr &model = setting().store().appData();
    const NWQueries queries(model);
    for (auto _ : state) {
        double total = 0;
        for (const QLX_TagsPtr &tag : model->tags())
            total += queries.getValueForTag(tag->ID());
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_TagsMasterQueries)->Unit(benchmark::kMillisecond);

void BM_PaneRebuild(benchmark::State &state)
{
    CategoryDetailPane pane(true);
    pane.setListHasSelection(true);
    const QLX_CategoryPtr category = setting().middleAsset();
    for (auto _ : state) {
        pane.setCategory(category);
        benchmark::DoNotOptimize(pane.sortedCategoryLogs().size());
    }
}
BENCHMARK(BM_PaneRebuild)->Unit(benchmark::kMillisecond);

// The pane's query: the category's history.
void BM_PaneQuery(benchmark::State &state)
{
    const NWQueries queries(setting().store().appData());
    const QLX_CategoryPtr category = setting().middleAsset();
    for (auto _ : state) {
        auto logs = queries.recordsForAssetCategoryLogs(category->ID(), true);
        benchmark::DoNotOptimize(logs);
    }
}
BENCHMARK(BM_PaneQuery)->Unit(benchmark::kMillisecond);

// Times the openings of a panel: `make` makes and loads it as an opening does before the
// show; it is then shown and laid out at its size. It is hidden outside the time, and goes
// within it, as a closed popover goes.
template <typename Make>
void timeOpenings(benchmark::State &state, Make make)
{
    for (auto _ : state) {
        const std::unique_ptr<QWidget> panel = make();
        panel->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        panel->hide();
        state.ResumeTiming();
    }
}

// One category's history popover opened over the archive's 360 months: the rows loaded and
// the chart set as the popover is about to show.
void BM_HistoryPopoverOpen(benchmark::State &state)
{
    const QLX_CategoryPtr category = setting().middleAsset();
    timeOpenings(state, [&] {
        auto history = std::make_unique<NWCategoryLogsController>(setting().store());
        history->setCategory(category, true);
        return history;
    });
}
BENCHMARK(BM_HistoryPopoverOpen)->Unit(benchmark::kMillisecond);

// The panels that list every category of a side: the line chart's menu and the report
// choice panel.
void BM_LineChartMenuOpen(benchmark::State &state)
{
    setting();
    timeOpenings(state, [] { return std::make_unique<LnChartMenuViewController>(setting().store()); });
}
BENCHMARK(BM_LineChartMenuOpen)->Unit(benchmark::kMillisecond);

void BM_ReportChoiceOpen(benchmark::State &state)
{
    setting();
    timeOpenings(state, [] {
        return std::make_unique<ReportChoiceController>(setting().store(), setting().preferences(), setting().center(),
                                                        platform::Clock::current());
    });
}
BENCHMARK(BM_ReportChoiceOpen)->Unit(benchmark::kMillisecond);

// Every visible row of the asset list drawn afresh, tokens included.
void BM_AssetListRepaint(benchmark::State &state)
{
    setting();
    CategoryViewController screen(true);
    screen.resize(1280, 820);
    screen.show();
    QCoreApplication::processEvents();
    QWidget *viewport = screen.tableViewA()->viewport();
    QPixmap target(viewport->size() * viewport->devicePixelRatioF());
    target.setDevicePixelRatio(viewport->devicePixelRatioF());
    for (auto _ : state) {
        viewport->render(&target);
        benchmark::DoNotOptimize(target.cacheKey());
    }
    state.counters["rows"] = screen.listModel()->rowCount();
}
BENCHMARK(BM_AssetListRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Drawn without a display, as the widget tests are.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    NWData::setShared(nullptr);
    return 0;
}

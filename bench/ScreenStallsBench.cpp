// What the user feels on the screens with the large archive (360 monthly records over 200
// categories): opening the record editor, the first visit of the comparison page, one step
// of a window resize on each graph page, and bringing each chart page or tab to the front.
// Every figure is the main thread's whole cost (the benchmark's time) beside its longest
// stall between two ticks of a 1 ms timer ("stall_ms"), the minimum of five runs. The target
// is a frame (16.7 ms) of stall for each. Run pinned to one core (taskset -c 0).
#include "support/BenchMain.h"
#include "support/BenchStore.h"
#include "support/ActionStallProbe.h"

#include "charts/pie/BigPieChartViewController2.h"
#include "charts/pie/CompareViewController.h"
#include "platform/Clock.h"
#include "records/NWEntryViewController.h"
#if __has_include("records/CategoryTablePool.h")
#include "records/CategoryTablePool.h"
#endif
#include "shell/ContentControllerFactory.h"
#include "shell/ContentScreenController.h"
#include "shell/SidebarItem.h"

#include <QApplication>
#include <QPointer>
#include <QTabWidget>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <functional>
#include <sys/resource.h>
#include <memory>

namespace {

const QSize PageSize(1128, 680);

struct Fixture : BenchStore {
    platform::FixedClock clock{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};

    Fixture()
    {
        platform::Clock::setCurrent(&clock);
        preferences.setValue("PieLabelType2", 1);
        preferences.setValue("PieLabelType", 2);
        preferences.setValue("NameInLabel", true);
        preferences.setValue("pieChartsShowLegend", true);
        preferences.setValue("TrendLine", true);
        preferences.setValue("ShowStartForm", false);
        preferences.setValue("nwShowTrend", true);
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

// Lets the event loop finish what is pending (layouts, paints, deferred work).
void settle()
{
    ActionStallProbe::run([] {});
}

// A top-level window of the page's size, shown and painted, as the main window holds a page.
struct Window {
    QWidget window;
    Window()
    {
        window.resize(PageSize);
        window.show();
        settle();
    }
};

// A new record's editor over the window, as the records table opens it: made, filled from
// the newest record, laid out and painted. Closing it is not measured.
void BM_OpenRecordEditor(benchmark::State &state)
{
    Fixture &f = fixture();
    Window host;
#if __has_include("records/CategoryTablePool.h")
    // As the records table has them made at start, in idle turns of the event loop.
    NWEntryViewController::prepareRows();
    while (CategoryTablePool::shared()->parkedRowCount(CategoryTablePool::Assets) < 150 ||
           CategoryTablePool::shared()->parkedRowCount(CategoryTablePool::Liabilities) < 50)
        settle();
#endif
    for (auto _ : state) {
        QPointer<NWEntryViewController> editor;
        ActionStallProbe::measure(state, [&] {
            editor = new NWEntryViewController(&host.window);
            editor->setPreviousEntry(f.store.appData()->nwLogArray().first());
            editor->setValuesForNWLog(nullptr);
            editor->setGeometry(200, 40, 700, 600);
            editor->show();
        });
        delete editor.data();
        settle();
    }
}
BENCHMARK(BM_OpenRecordEditor)->Apply(ActionStallProbe::configure);

// The comparison page made, filled and painted, as on the first press of its button.
void BM_CompareFirstVisit(benchmark::State &state)
{
    Fixture &f = fixture();
    Window host;
    for (auto _ : state) {
        std::unique_ptr<CompareViewController> page;
        ActionStallProbe::measure(state, [&] {
            page = std::make_unique<CompareViewController>(f.store, &host.window);
            page->setGeometry(QRect(QPoint(), PageSize));
            page->show();
        });
        page.reset();
        settle();
    }
}
BENCHMARK(BM_CompareFirstVisit)->Apply(ActionStallProbe::configure);

enum Page { Dashboard, LineChart, Pie, Annual, CompareStatistics };

// A page as the shell makes and shows it (its screen controller's hooks around the showing),
// in a window of the page's size.
struct ShownPage {
    std::unique_ptr<ContentScreenController> screen;
    QWidget *view = nullptr;

    explicit ShownPage(Page page)
    {
        fixture();
        static const SidebarItem items[] = {SidebarItem::Dashboard, SidebarItem::LineChart, SidebarItem::PieChart,
                                            SidebarItem::AnnualChart, SidebarItem::Compare};
        screen = ContentControllerFactory::create(items[page]);
        view = screen->view();
        screen->aboutToShow();
        view->resize(PageSize);
        view->show();
        screen->didShow(true);
        if (page == CompareStatistics)
            static_cast<CompareViewController *>(view)->tabView()->setCurrentIndex(2);
        settle();
    }
};

// One step of a window resize on each graph page (0 dashboard, 1 line chart, 2 pie,
// 3 annual, 4 comparison statistics): the page grows or shrinks by a few points, lays out
// and paints, as a window edge dragged by the pointer asks for.
void BM_ResizeStep(benchmark::State &state)
{
    ShownPage page(Page(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        ++step;
        const QSize size = PageSize + QSize(step % 2 ? 7 : 0, step % 2 ? 4 : 0);
        ActionStallProbe::measure(state, [&] { page.view->resize(size); });
    }
}
BENCHMARK(BM_ResizeStep)->DenseRange(Dashboard, CompareStatistics)->Apply(ActionStallProbe::configure);

// A chart tab brought to the front and painted: the pie page's tabs (0 net worth,
// 1 assets, 2 liabilities, 3 single tag, 4 tags, 5 types) from the net worth tab or back
// to it, and the comparison page's statistics tab (6) from its summary.
void BM_ChartTab(benchmark::State &state)
{
    const int which = int(state.range(0));
    const bool compare = which == 6;
    ShownPage page(compare ? CompareStatistics : Pie);
    QTabWidget *tabs = compare ? static_cast<CompareViewController *>(page.view)->tabView()
                               : static_cast<BigPieChartViewController2 *>(page.view)->mainChartTabView();
    const int target = compare ? 2 : which;
    const int other = target == 0 ? 1 : 0;
    for (auto _ : state) {
        tabs->setCurrentIndex(other);
        settle();
        ActionStallProbe::measure(state, [&] { tabs->setCurrentIndex(target); });
    }
}
BENCHMARK(BM_ChartTab)->DenseRange(0, 6)->Apply(ActionStallProbe::configure);

// The annual chart page shown again, as every press of its button refreshes it.
void BM_AnnualShow(benchmark::State &state)
{
    ShownPage page(Annual);
    for (auto _ : state) {
        page.view->hide();
        settle();
        ActionStallProbe::measure(state, [&] {
            page.screen->aboutToShow();
            page.view->show();
            page.screen->didShow(true);
        });
    }
}
BENCHMARK(BM_AnnualShow)->Apply(ActionStallProbe::configure);

// Every page of the sidebar made and shown once, as a user visiting each in turn; the
// process's peak resident memory afterwards ("peak_mb", the target is under 150 MB) beside
// the longest stall of a visit.
void BM_VisitEveryPage(benchmark::State &state)
{
    Fixture &f = fixture();
    (void)f;
    Window host;
    std::vector<std::unique_ptr<ContentScreenController>> screens;
    for (auto _ : state) {
        double total = 0.0, stall = 0.0;
        for (const SidebarItemInfo &info : SidebarItems::all()) {
            const ActionStallProbe::Result visit = ActionStallProbe::run([&] {
                screens.push_back(ContentControllerFactory::create(info.item));
                ContentScreenController *screen = screens.back().get();
                screen->view()->setParent(&host.window);
                screen->view()->setGeometry(QRect(QPoint(), PageSize));
                screen->aboutToShow();
                screen->view()->show();
                screen->view()->raise();
                screen->didShow(true);
            });
            total += visit.totalMs;
            stall = std::max(stall, visit.longestStallMs);
        }
        state.SetIterationTime(total / 1e3);
        state.counters["stall_ms"] = stall;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_mb"] = double(usage.ru_maxrss) / 1024.0;
        screens.clear();
        settle();
    }
}
BENCHMARK(BM_VisitEveryPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        std::printf("Archive: 360 monthly records over 200 categories; page %d x %d\n", PageSize.width(),
                    PageSize.height());
    });
}

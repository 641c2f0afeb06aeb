#include "shell/ContentControllerFactory.h"

#include "charts/line/LineChartViewController.h"
#include "charts/pie/AnnualViewController.h"
#include "charts/pie/CompareViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "model/NWData.h"
#include "plot/GraphHostView.h"
#include "widgets/ZududerGraphHost.h"
#include "categories/CategoryRowsAhead.h"
#include "categories/CategoryViewController.h"
#include "categories/TagsFilterController.h"
#include "categories/TagsViewController.h"
#include "categories/TypeViewController.h"
#include "records/TableBaseViewController.h"
#include "shell/ChartPrintWiring.h"
#include "records/NWCellDelegate.h"
#include "shell/DashboardController.h"
#include "shell/LineChartScreenController.h"
#include "shell/ScreenWidgetController.h"
#include "shell/TotalsTitleLine.h"
#include "shell/TotalsViewController.h"

namespace {

// A chart page made once and kept for the run; until the window takes it, the controller
// owns it.
template <class Page>
class ChartPageController : public ContentScreenController {
public:
    ChartPageController() : m_page(new Page) { ChartPrintWiring::wire(*m_page); }
    ~ChartPageController() override
    {
        if (m_page && !m_page->parent())
            delete m_page;
    }
    QWidget *view() override { return m_page; }

protected:
    QPointer<Page> m_page;
};

// The annual chart rebuilds its bars each time it is swapped in.
class AnnualScreenController : public ChartPageController<AnnualViewController> {
public:
    // The page shows at once, its graph drawn in the turn after (as the line chart's): the
    // first visit's turn holds either the page's layout and frame or the graph, not both.
    AnnualScreenController()
    {
        if (m_page)
            m_page->hostView()->setFirstDrawnInATurnOfItsOwn(true);
    }

    void didShow(bool swappedIn) override
    {
        if (swappedIn && m_page)
            m_page->updateChart();
    }
};

// The comparison sets the newest net worth beside the statistics before every showing.
class CompareScreenController : public ChartPageController<CompareViewController> {
public:
    void aboutToShow() override
    {
        if (!m_page)
            return;
        m_page->setMyCurrentNW(ContentControllerFactory::currentNetWorthForComparison());
        m_page->redrawCountryComparison();
    }
    // Its tabs a turn each, then their texts: the first showing then lays out and paints
    // texts the page has already.
    bool makeNextPartAhead() override
    {
        if (!m_page)
            return false;
        if (m_page->makeNextTabAhead())
            return true;
        m_page->fillAhead();
        return false;
    }
};

} // namespace

std::unique_ptr<ContentScreenController> ContentControllerFactory::create(SidebarItem item)
{
    switch (item) {
    case SidebarItem::Dashboard:
        return std::make_unique<DashboardController>(dashboardPanes());
    case SidebarItem::AssetCategories:
        return std::make_unique<ScreenWidgetController>(new CategoryViewController(true));
    case SidebarItem::LiabilityCategories:
        return std::make_unique<ScreenWidgetController>(new CategoryViewController(false));
    case SidebarItem::CategoryTypes:
        return std::make_unique<ScreenWidgetController>(new TypeViewController);
    case SidebarItem::CategoryTags:
        return std::make_unique<ScreenWidgetController>(new TagsViewController);
    case SidebarItem::LineChart: {
        LineChartViewController *lineChart = makeLineChart();
        // The page shows at once, its graph drawn in the turn after: the first visit's turn
        // then holds either the page's making and layout or the graph, not both.
        lineChart->hostView()->setFirstDrawnInATurnOfItsOwn(true);
        return std::make_unique<LineChartScreenController>(lineChart);
    }
    case SidebarItem::PieChart:
        // Made once and kept for the run; it follows "dataReFetched" on its own.
        return std::make_unique<ScreenWidgetController>(ChartPrintWiring::wired(new BigPieChartViewController2));
    case SidebarItem::AnnualChart:
        return std::make_unique<AnnualScreenController>();
    case SidebarItem::Compare:
        return std::make_unique<CompareScreenController>();
    }
    // Every item has its screen above; the compiler cannot see that the switch is complete.
    Q_UNREACHABLE();
    return nullptr;
}

LineChartViewController *ContentControllerFactory::makeLineChart()
{
    // Both charts open the same tag filter; it is handed in before a chart is made, as the
    // chart shows its tag button only while it has a filter to open.
    LineChartViewController::setTagFilterFactory([] { return new TagsFilterController; });
    return new LineChartViewController;
}

namespace {
DashboardPanes &preparedPanes()
{
    static DashboardPanes panes;
    return panes;
}
} // namespace

bool ContentControllerFactory::makeNextDashboardPane(DashboardPanes &panes)
{
    if (!panes.recordsTable) {
        // The table's styled cell and its fonts first, in turns of their own.
        if (NWCellDelegate::prepareCellStep())
            return true;
        panes.recordsTable = new TableBaseViewController;
        return true;
    }
    if (!panes.totalsPanel) {
        // The title line's fonts first, a turn a size: the panel fits its line as it shows.
        if (TotalsTitleLine::prepareFontStep())
            return true;
        auto *totals = new TotalsViewController;
        // The dashboard is the page the person comes back to: its graphs are drawn ahead
        // while another page shows, and show again by a copy.
        totals->hostView()->setDrawsAheadWhileHidden(true);
        totals->hostViewB()->setDrawsAheadWhileHidden(true);
        // Its panes show at once: their graphs are drawn one a turn after that.
        totals->hostView()->setFirstDrawnInATurnOfItsOwn(true);
        totals->hostViewB()->setFirstDrawnInATurnOfItsOwn(true);
        panes.totalsPanel = totals;
        QPointer<TotalsViewController> totalsPanel(totals);
        panes.totalsResizedSplit = [totalsPanel] {
            if (totalsPanel)
                totalsPanel->resizedSplit();
        };
        return true;
    }
    if (!panes.lineChart) {
        LineChartViewController *lineChart = makeLineChart();
        lineChart->hostView()->setDrawsAheadWhileHidden(true);
        lineChart->hostView()->setFirstDrawnInATurnOfItsOwn(true);
        // A chart made after the archive came in has missed its announcement: it reads the
        // archive now. One made while it loads hears of it as it comes.
        if (NWData::shared().appData() && !NWData::shared().isLoading())
            lineChart->refreshView();
        panes.lineChart = lineChart;
        QPointer<LineChartViewController> chart(lineChart);
        panes.lineChartWillLayout = [chart] {
            if (chart)
                chart->setTopMenuButtonMargin(10.0);
        };
        return true;
    }
    return false;
}

DashboardPanes ContentControllerFactory::dashboardPanes()
{
    DashboardPanes panes = std::exchange(preparedPanes(), DashboardPanes{});
    while (makeNextDashboardPane(panes)) {
    }
    return panes;
}

bool ContentControllerFactory::prepareDashboardPane()
{
    return makeNextDashboardPane(preparedPanes());
}

void ContentControllerFactory::dropPreparedDashboardPanes()
{
    DashboardPanes panes = std::exchange(preparedPanes(), DashboardPanes{});
    NWCellDelegate::dropPreparedCell();
    delete panes.recordsTable;
    delete panes.totalsPanel;
    delete panes.lineChart;
    qDeleteAll(panes.owners);
}

void ContentControllerFactory::preparePagesWhenIdle(QObject *context)
{
    CategoryRowsAhead::startWhenIdle(context);
}

double ContentControllerFactory::currentNetWorthForComparison()
{
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (!model)
        return 0.0;
    const QLX_NWLogPtr current = model->currentLog();
    if (!current)
        return 0.0;
    return current->nw().value_or(0.0);
}

#include "shell/ContentControllerFactory.h"

#include "charts/line/LineChartViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "model/NWData.h"
#include "platform/Strings.h"
#include "categories/CategoryViewController.h"
#include "categories/TagsViewController.h"
#include "categories/TypeViewController.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "shell/LineChartScreenController.h"
#include "shell/PlaceholderScreenController.h"
#include "shell/ScreenWidgetController.h"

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
    case SidebarItem::LineChart:
        return std::make_unique<LineChartScreenController>();
    case SidebarItem::PieChart:
        // Made once and kept for the run; it follows "dataReFetched" on its own.
        return std::make_unique<ScreenWidgetController>(new BigPieChartViewController2);
    case SidebarItem::AnnualChart:
    case SidebarItem::Compare:
        break;
    }
    return std::make_unique<PlaceholderScreenController>(SidebarItems::info(item).tooltipText());
}

DashboardPanes ContentControllerFactory::dashboardPanes()
{
    DashboardPanes panes;
    panes.recordsTable = new TableBaseViewController;
    panes.totalsPanel = PlaceholderScreenController::makePlaceholderView(platform::localized("Totals"));
    auto *lineChart = new LineChartViewController;
    panes.lineChart = lineChart;
    QPointer<LineChartViewController> chart(lineChart);
    panes.lineChartWillLayout = [chart] {
        if (chart)
            chart->setTopMenuButtonMargin(10.0);
    };
    return panes;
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

// The dashboard's four-year bar chart on the real screen: a clicked bar's value popover
// shows inside the window what it renders. The chart sits in the dashboard's totals pane.
#include "PopoverOnScreen.h"

#include "plot/BarPlot.h"
#include "shell/AppDelegate.h"
#include "shell/DashboardContentViewController.h"
#include "shell/DashboardController.h"
#include "shell/TotalsBarChart.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/PopoverController.h"

#include <QTest>
#include <QVBoxLayout>

namespace {

class DashboardBarsOnScreen : public PopoverOnScreen {
protected:
    // The chart laid over the totals pane of the dashboard, loaded for `displayType`.
    TotalsBarChart *showChart(int displayType)
    {
        auto *dashboard = dynamic_cast<DashboardController *>(m_delegate->controller(SidebarItem::Dashboard));
        EXPECT_NE(dashboard, nullptr);
        if (!dashboard)
            return nullptr;
        QWidget *pane = dashboard->dashboardContentViewController()->totalsView();
        auto *chart = pane->findChild<TotalsBarChart *>();
        if (!chart) {
            chart = new TotalsBarChart(pane);
            chart->setGeometry(pane->rect().adjusted(10, pane->height() / 3, -10, -10));
            chart->show();
        }
        chart->reload(displayType);
        EXPECT_TRUE(testsupport::waitUntil([&] { return chart->isVisible() && chart->height() > 150; }));
        return chart;
    }

    // Clicks the middle of bar `index` of the plot `identifier`.
    static void clickBar(TotalsBarChart *chart, const QString &identifier, int index)
    {
        const auto *bars = dynamic_cast<const BarPlot *>(chart->graph().plotWithIdentifier(identifier));
        ASSERT_NE(bars, nullptr);
        const std::optional<QRectF> bar = bars->barRect(index, chart->graph().drawContext(chart->rect()));
        ASSERT_TRUE(bar);
        QTest::mouseClick(chart, Qt::LeftButton, {}, chart->plotAreaPointToView(bar->center(), chart).toPoint());
    }
};

TEST_F(DashboardBarsOnScreen, TheBarValuePopoverShowsInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    TotalsBarChart *chart = showChart(0);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->model().visibleDataArray().size(), 4);
    clickBar(chart, TotalsBarChartModel::NetWorthPlotIdentifier, 3);
    ASSERT_NE(chart->valuePopover(), nullptr);
    expectOnScreenAsRendered("dashboard-bars-net-worth");
    window()->grab().save(testsupport::outputPath("dashboard-bars-net-worth.png"));
    chart->closeValuePopover();

    chart = showChart(1);
    clickBar(chart, QStringLiteral("A-FUND"), 2);
    ASSERT_NE(chart->valuePopover(), nullptr);
    expectOnScreenAsRendered("dashboard-bars-assets");
    window()->grab().save(testsupport::outputPath("dashboard-bars-assets.png"));
}

} // namespace

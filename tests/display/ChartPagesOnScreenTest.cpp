// The annual and comparison pages on the real screen over seven years of monthly records:
// the shell builds them in place of placeholders, refreshes them as they are shown, and a
// bar's value popover shows inside the window what it renders itself.
#include "PopoverOnScreen.h"

#include "charts/pie/AnnualViewController.h"
#include "charts/pie/CompareViewController.h"
#include "plot/GraphDrawTurns.h"
#include "plot/GraphHostView.h"
#include "shell/DashboardContentViewController.h"
#include "shell/DashboardController.h"
#include "platform/NotificationCenter.h"
#include "widgets/ApplicationAppearance.h"
#include "widgets/AdaptiveTitleBarWindow.h"

#include <QTabWidget>
#include <QTableView>
#include <QTest>

using ChartPagesOnScreen = PopoverOnScreen;

TEST_F(ChartPagesOnScreen, AnnualBarShowsItsAmountAndChange)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    m_delegate->showAnnualView();
    auto *page = qobject_cast<AnnualViewController *>(m_delegate->controller(SidebarItem::AnnualChart)->view());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible() && page->hostView()->height() > 200; }));
    const QList<NWAnnualLog> &bars = page->model().visibleDataArray();
    ASSERT_GE(bars.size(), 7);
    EXPECT_EQ(bars.first().year, 2020);
    EXPECT_FALSE(page->hostView()->scene().textsOf("y").isEmpty());
    window()->grab().save(testsupport::outputPath(QStringLiteral("annual-page.png")));

    const int index = 6;
    const QPointF at = page->hostView()->viewPointOfPlotPoint(index, AnnualChartModel::valueOf(bars[index]) / 2);
    QTest::mouseClick(page->hostView(), Qt::LeftButton, {}, at.toPoint());
    expectOnScreenAsRendered("annual-bar");
}

TEST_F(ChartPagesOnScreen, ComparisonShowsTheNewestNetWorthBesideTheStatistics)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    m_delegate->showCompareView();
    auto *page = qobject_cast<CompareViewController *>(m_delegate->controller(SidebarItem::Compare)->view());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible(); }));
    EXPECT_DOUBLE_EQ(page->myCurrentNW(), 293386); // December 2026, the newest record
    window()->grab().save(testsupport::outputPath(QStringLiteral("compare-summary.png")));
    page->tabView()->setCurrentIndex(1);
    window()->grab().save(testsupport::outputPath(QStringLiteral("compare-detailed.png")));
    // The category rows are painted by the table itself: the screen shows them as rendered.
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->assetsTableView()->isVisible(); }));
    EXPECT_GT(page->assetsTableView()->model()->rowCount(), 0);
    expectWidgetOnScreenAsRendered(page->assetsTableView(), "compare-detailed-assets");
    page->tabView()->setCurrentIndex(2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->chartHost(0)->isVisible(); }));
    QCoreApplication::processEvents();
    window()->grab().save(testsupport::outputPath(QStringLiteral("compare-statistics.png")));

    GraphHostView *host = page->chartHost(1);
    const QPointF at = host->viewPointOfPlotPoint(0, page->myCurrentNW() / 2);
    QTest::mouseClick(host, Qt::LeftButton, {}, at.toPoint());
    ASSERT_NE(page->pointAnnotationPopover(), nullptr);
    expectOnScreenAsRendered("compare-bar");
}

TEST_F(ChartPagesOnScreen, PagesRefreshEachTimeTheyAreShown)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    m_delegate->showAnnualView();
    auto *annual = qobject_cast<AnnualViewController *>(m_delegate->controller(SidebarItem::AnnualChart)->view());
    ASSERT_NE(annual, nullptr);
    m_delegate->showCompareView();
    auto *compare = qobject_cast<CompareViewController *>(m_delegate->controller(SidebarItem::Compare)->view());
    ASSERT_NE(compare, nullptr);

    // A record of a new year, put in the store without any notification.
    QLX_NWLogPtr record = m_store->insertNewNWLog();
    record->setYear(2027);
    record->setMonth(1);
    record->setAssets(500000);
    record->setLiabilities(100000);
    record->setNw(400000);
    m_store->sortNWArray(m_store->appData()->nwLogArray());

    m_delegate->showAnnualView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return annual->isVisible(); }));
    EXPECT_EQ(annual->model().dataArray()[annual->model().trendStartIndex() - 1].year, 2027);
    m_delegate->showCompareView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return compare->isVisible(); }));
    EXPECT_DOUBLE_EQ(compare->myCurrentNW(), 400000);
}

// The dashboard shown again after another page: its graphs, drawn ahead while it was away,
// show on the screen as the window renders them afresh, and so after a record changed while
// another page showed.
TEST_F(ChartPagesOnScreen, DashboardShownAgainShowsItsGraphsAsRendered)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    m_delegate->showDashboardView();
    auto *dashboard = dynamic_cast<DashboardController *>(m_delegate->controller(SidebarItem::Dashboard));
    ASSERT_NE(dashboard, nullptr);
    QWidget *content = dashboard->dashboardContentViewController()->view();
    ASSERT_TRUE(testsupport::waitUntil([&] { return content->isVisible(); }));
    ASSERT_TRUE(graphsDrawn());
    expectWidgetOnScreenAsRendered(content, "dashboard-first");

    m_delegate->showAssetsView();
    ASSERT_TRUE(graphsDrawn());
    m_delegate->showDashboardView();
    expectWidgetOnScreenAsRendered(content, "dashboard-again");

    m_delegate->showTagsView();
    ASSERT_TRUE(graphsDrawn());
    QLX_NWLogPtr record = m_store->insertNewNWLog();
    record->setYear(2027);
    record->setMonth(2);
    record->setAssets(-250000);
    record->setLiabilities(100000);
    record->setNw(-350000);
    m_store->sortNWArray(m_store->appData()->nwLogArray());
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("dataReFetched"));
    ASSERT_TRUE(graphsDrawn());
    m_delegate->showDashboardView();
    ASSERT_TRUE(graphsDrawn());
    expectWidgetOnScreenAsRendered(content, "dashboard-after-a-change");
    window()->grab().save(testsupport::outputPath(QStringLiteral("dashboard-after-a-change.png")));

    // Dark while another page shows: the graphs recolour while hidden and are drawn ahead.
    m_delegate->showPieChartView();
    ASSERT_TRUE(graphsDrawn());
    ApplicationAppearance::shared().setChoice(ApplicationAppearance::Dark);
    ASSERT_TRUE(graphsDrawn());
    m_delegate->showDashboardView();
    expectWidgetOnScreenAsRendered(content, "dashboard-dark-again");
    window()->grab().save(testsupport::outputPath(QStringLiteral("dashboard-dark-again.png")));
    ApplicationAppearance::shared().setChoice(ApplicationAppearance::System);
}

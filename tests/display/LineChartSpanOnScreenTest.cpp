// The line chart on the real screen over figures that never rise above zero, under the
// default goal: the figures span most of the plot and the goal is marked at the top edge.
// Fourteen months from November 2023 in the smallest window show both years.
#include "PopoverOnScreen.h"
#include "ReadingInEveryLookOnScreen.h"
#include "StoreRecords.h"
#include "StoreWaits.h"

#include "charts/line/GoalMarkPlot.h"
#include "charts/line/LineChartViewController.h"
#include "model/QLX_CategoryLog.h"
#include "plot/GraphHostView.h"
#include "shell/DashboardController.h"

#include <QApplication>

namespace {

class LineChartSpanOnScreen : public ChartOnScreen {
protected:
    // Fourteen monthly records from November 2023, with a liability of `debt(i)` and an
    // asset of `asset(i)` in month i, under the default goal of the first start.
    void writeFourteenMonths(const std::function<double(int)> &asset, const std::function<double(int)> &debt)
    {
        m_store->getApplicationData();
        m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
        const QLX_CategoryPtr cash = m_store->insertNewAssetCategory(QStringLiteral("Cash"), QString());
        const QLX_CategoryPtr loan = m_store->insertNewLiabilityCategory(QStringLiteral("Student loan"), QString());
        for (int i = 0; i < 14; ++i) {
            auto held = std::make_shared<QLX_CategoryLog>();
            held->setCategoryID(cash->ID());
            held->setValue(asset(i));
            auto owed = std::make_shared<QLX_CategoryLog>();
            owed->setCategoryID(loan->ID());
            owed->setValue(debt(i));
            testsupport::addMonthlyRecord(*m_store, 2023 + (10 + i) / 12, (10 + i) % 12 + 1, {held}, {owed});
        }
        // The goal of a first start: 2,500,000, shown.
        m_store->appData()->setNetWorthGoal(2500000.0);
        m_preferences->setValue(QStringLiteral("nwShowGoal"), true);
        m_preferences->setValue(QStringLiteral("NWGoalTypeKey"), 1);
        m_preferences->setValue(QStringLiteral("nwGoalAmount"), 2500000.0);
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    }

    LineChartViewController *linePage()
    {
        m_delegate->showChartView();
        LineChartViewController *line = ReadingInEveryLook::lineChartPage(*m_delegate);
        EXPECT_NE(line, nullptr);
        if (line)
            EXPECT_TRUE(testsupport::waitUntil([&] { return line->isVisible() && line->hostView()->height() > 100; }));
        QCoreApplication::processEvents();
        return line;
    }

    // The share of the plot's height the net-worth points span.
    static double spanOfPoints(const GraphScene &scene)
    {
        double top = scene.plotArea.bottom(), bottom = scene.plotArea.top();
        for (const std::optional<QPointF> &point : scene.points.value(LineChartModel::NetWorthPlot)) {
            if (!point)
                continue;
            top = std::min(top, point->y());
            bottom = std::max(bottom, point->y());
        }
        return (bottom - top) / scene.plotArea.height();
    }

    static void expectGoalMarked(LineChartViewController *line, const GraphScene &scene)
    {
        const auto *mark = dynamic_cast<const GoalMarkPlot *>(
            line->hostView()->graph().plotWithIdentifier(QStringLiteral("GOAL MARK")));
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->marks(scene.yRange.maxLimit()));
        EXPECT_EQ(mark->text(), QStringLiteral("Goal $2,500,000"));
        EXPECT_LT(scene.yRange.maxLimit(), 2500000.0);
    }
};

TEST_F(LineChartSpanOnScreen, OnlyDebtsSpanThePlotUnderAFarGoal)
{
    writeFourteenMonths([](int) { return 0.0; }, [](int i) { return 42000.0 - 1500.0 * i; });
    ASSERT_NE(startWith(QString()), nullptr);
    LineChartViewController *line = linePage();
    ASSERT_NE(line, nullptr);
    const GraphScene scene = line->hostView()->scene();
    // The debt falls from 42,000 to 22,500: the points span the fall's share of the range
    // that holds them and zero, far from a flat line at the bottom.
    EXPECT_GT(spanOfPoints(scene), 0.3);
    for (const std::optional<QPointF> &point : scene.points.value(LineChartModel::NetWorthPlot))
        if (point)
            EXPECT_LT(point->y(), scene.plotArea.bottom() - 0.05 * scene.plotArea.height()) << "a point on the bottom edge";
    expectGoalMarked(line, scene);
    window()->grab().save(testsupport::outputPath(QStringLiteral("line-chart-only-debts.png")));
}

TEST_F(LineChartSpanOnScreen, EveryFigureZeroKeepsItsOwnScaleUnderAFarGoal)
{
    writeFourteenMonths([](int) { return 0.0; }, [](int) { return 0.0; });
    ASSERT_NE(startWith(QString()), nullptr);
    LineChartViewController *line = linePage();
    ASSERT_NE(line, nullptr);
    const GraphScene scene = line->hostView()->scene();
    expectGoalMarked(line, scene);
    window()->grab().save(testsupport::outputPath(QStringLiteral("line-chart-all-zero.png")));
}

TEST_F(LineChartSpanOnScreen, FourteenMonthsShowBothYearsInTheSmallestWindow)
{
    writeFourteenMonths([](int i) { return 10000.0 + 500.0 * i; }, [](int) { return 0.0; });
    ASSERT_NE(startWith(QString(), QSize(980, 620)), nullptr);
    auto *dashboard = dynamic_cast<DashboardController *>(m_delegate->controller(SidebarItem::Dashboard));
    ASSERT_NE(dashboard, nullptr);
    auto *dashboardLine = dashboard->view()->findChild<LineChartViewController *>();
    ASSERT_NE(dashboardLine, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return dashboardLine->isVisible(); }));
    QCoreApplication::processEvents();
    for (LineChartViewController *line : {dashboardLine, linePage()}) {
        ASSERT_NE(line, nullptr);
        const QStringList years = line->hostView()->scene().textsOf(QStringLiteral("x"));
        EXPECT_TRUE(years.contains(QStringLiteral("2023"))) << years.join(' ').toStdString();
        EXPECT_TRUE(years.contains(QStringLiteral("2024"))) << years.join(' ').toStdString();
    }
    window()->grab().save(testsupport::outputPath(QStringLiteral("line-chart-fourteen-months-980.png")));
}

} // namespace

#include "ReportsFixture.h"

#include "reports/NWSummaryChartRules.h"

namespace {
QList<NWChartLog> points(int firstYear, int firstMonth, int count)
{
    QList<NWChartLog> list;
    for (int i = 0; i < count; ++i) {
        NWChartLog point;
        const int index = firstYear * 12 + firstMonth - 1 + i;
        point.year = index / 12;
        point.month = index % 12 + 1;
        point.nw = 100 + i;
        list << point;
    }
    return list;
}
} // namespace

using NWSummaryChart = ReportsFixture;

TEST_F(NWSummaryChart, LabelStepKeepsTheFirstDigitOfAThird)
{
    EXPECT_EQ(NWSummaryChartRules::yLabelStep(10368), 3000);
    EXPECT_EQ(NWSummaryChartRules::yLabelStep(99), 30);
    EXPECT_EQ(NWSummaryChartRules::yLabelStep(2), 0);
    EXPECT_TRUE(NWSummaryChartRules::yLabelValues(2, 0, 0).isEmpty());
    const QList<double> values = NWSummaryChartRules::yLabelValues(10368, -4000, 3000);
    EXPECT_EQ(values, (QList<double>{3000, 6000, 9000, -3000}));
}

TEST_F(NWSummaryChart, MonthLabelsThinOutWithMorePoints)
{
    const QStringList twelve = NWSummaryChartRules::xLabels(points(2015, 1, 12));
    EXPECT_EQ(twelve[0], "2015");
    EXPECT_EQ(twelve[1], "Feb");
    // Twenty points in one year: only even-indexed points carry a month.
    QList<NWChartLog> oneYear = points(2015, 1, 20);
    for (NWChartLog &point : oneYear)
        point.year = 2015;
    const QStringList twenty = NWSummaryChartRules::xLabels(oneYear);
    EXPECT_TRUE(twenty[1].isEmpty());
    EXPECT_FALSE(twenty[2].isEmpty());
    const QStringList many = NWSummaryChartRules::xLabels(points(2015, 1, 40));
    EXPECT_EQ(many[12], "2016");
    EXPECT_TRUE(many[13].isEmpty());
    EXPECT_TRUE(NWSummaryChartRules::xLabels({}).isEmpty());
}

TEST_F(NWSummaryChart, ChangesAreTheLineChartsAndTitlesFollowTheKind)
{
    const QList<ChangesItem> changes = NWSummaryChartRules::changes(points(2015, 1, 3));
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0], ChangesItem());
    EXPECT_EQ(changes[1].valueNW, 1);
    EXPECT_EQ(NWSummaryChartRules::title(2, "C"), "Asset Category History - C");
    EXPECT_EQ(NWSummaryChartRules::title(0, ""), "NetWorth History");
}

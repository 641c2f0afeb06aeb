/*
 * Pins down the arithmetic behind the net-worth line chart: which amounts and months are labelled,
 * how far the axis reaches, what changes and percentages come out, and which value and title
 * belong to a chart kind. The tests feed hand-made points straight to the rules, with no view or
 * store data involved. The label step is checked first because label values and the axis build on
 * it: a step of 0 means no labels, and so no axis.
 */
#include "ReportsFixture.h"

#include "reports/NWSummaryChartRules.h"

namespace {
// Consecutive months counted as year * 12 + month - 1, so December rolls over by itself: from
// January 2015, i = 12 gives 24192, which is 2016 and month 1. The amounts rise by 1 from 100,
// which makes every change 1.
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
    // A third of 10368 is 3456, cut to its first digit: 3000. For 99 the third is 33, giving 30;
    // for 2 it is below 1, giving 0.
    EXPECT_EQ(NWSummaryChartRules::yLabelStep(10368), 3000);
    EXPECT_EQ(NWSummaryChartRules::yLabelStep(99), 30);
    EXPECT_EQ(NWSummaryChartRules::yLabelStep(2), 0);
    EXPECT_EQ(NWSummaryChartRules::yLabelStep(1e30), 0) << "beyond a whole number: no labels";
    EXPECT_TRUE(NWSummaryChartRules::yLabelValues(2, 0, 0).isEmpty());
    // Multiples above zero come first, then those below. The next ones, 12000 and -6000, lie
    // outside the data and are left out.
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
    // Twenty consecutive months would reach 2016 and bring in a second year label; one year for
    // all leaves the thinning of months alone to be tested.
    for (NWChartLog &point : oneYear)
        point.year = 2015;
    const QStringList twenty = NWSummaryChartRules::xLabels(oneYear);
    EXPECT_TRUE(twenty[1].isEmpty());
    EXPECT_FALSE(twenty[2].isEmpty());
    // With forty points the months go altogether: index 12 is January 2016 and shows the year,
    // index 13 stays empty.
    const QStringList many = NWSummaryChartRules::xLabels(points(2015, 1, 40));
    EXPECT_EQ(many[12], "2016");
    EXPECT_TRUE(many[13].isEmpty());
    EXPECT_TRUE(NWSummaryChartRules::xLabels({}).isEmpty());
}

TEST_F(NWSummaryChart, ChangesAreTheLineChartsAndTitlesFollowTheKind)
{
    // The first point has nothing before it, so its item stays default; the second is 101 - 100 =
    // 1.
    const QList<ChangesItem> changes = NWSummaryChartRules::changes(points(2015, 1, 3));
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes[0], ChangesItem());
    EXPECT_EQ(changes[1].valueNW, 1);
    EXPECT_EQ(NWSummaryChartRules::title(2, "C"), "Asset Category History - C");
    EXPECT_EQ(NWSummaryChartRules::title(0, ""), "NetWorth History");
}

TEST_F(NWSummaryChart, PercentChangesDivideByTheSizeOfTheEarlierAmount)
{
    struct Case {
        double earlier, later, percent;
    };
    // The divisor is the absolute earlier amount: from -200 to -100 the change is 100, over 200,
    // so 50. An earlier amount of exactly 1 already counts as a base: (3 - 1) / 1 is 200.
    const Case cases[] = {
        {200, 100, -50},  // a fall is negative
        {-200, -100, 50}, // a debt that shrinks is a rise
        {0.5, 10, 0},     // below 1 there is no base
        {0, 10, 0},
        {-0.5, 10, 0},
        {1, 3, 200},
    };
    for (const Case &c : cases) {
        QList<NWChartLog> series = points(2016, 1, 2);
        series[0].nw = c.earlier;
        series[1].nw = c.later;
        EXPECT_EQ(NWSummaryChartRules::changes(series)[1].pNW, c.percent) << c.earlier << " -> " << c.later;
    }
}

TEST_F(NWSummaryChart, SmallStepsLabelEachMultipleOnceAndDebtsGetLabels)
{
    // A step of 8: the tenths 8.0 to 8.9 truncate alike, yet 8 is labelled once.
    EXPECT_EQ(NWSummaryChartRules::yLabelStep(25), 8);
    EXPECT_EQ(NWSummaryChartRules::yLabelValues(25, 0, 8), (QList<double>{8, 16, 24}));

    // A history below zero throughout: the step follows its size.
    QList<NWChartLog> debts = points(2016, 1, 3);
    // The amounts become -9100 to -9102; a third of the size is about 3034, hence the step of
    // 3000.
    for (NWChartLog &point : debts)
        point.nw = -9000 - point.nw;
    const std::optional<NWSummaryChartRules::YAxis> axis = NWSummaryChartRules::yAxis(debts, false, std::nullopt);
    ASSERT_TRUE(axis.has_value());
    EXPECT_EQ(axis->step, 3000);
    EXPECT_EQ(axis->labelValues, (QList<double>{-3000, -6000, -9000}));
    // The range reaches from below the lowest value to just above zero, so the line shows.
    EXPECT_EQ(axis->range, (PlotRange{1.2 * -9102, 1.2 * (300 + 9102)}));

    // No points, or nothing worth a label: no axis.
    EXPECT_FALSE(NWSummaryChartRules::yAxis({}, false, std::nullopt).has_value());
    QList<NWChartLog> tiny = points(2016, 1, 2);
    // A third of 1 is below 1, so the step is 0 and there is no axis to return.
    for (NWChartLog &point : tiny)
        point.nw = 1;
    EXPECT_FALSE(NWSummaryChartRules::yAxis(tiny, false, std::nullopt).has_value());
}

TEST_F(NWSummaryChart, EachPlotTakesItsKindsValue)
{
    NWChartLog point;
    point.nw = 1;
    point.assets = 2;
    point.liabilities = 3;
    struct Case {
        const char *plot;
        int kind;
        std::optional<double> value;
    };
    // For a single category or type the amount is in nw, so ASSETS at kind 2 gives 1, not 2. A
    // plot that has no place in a kind gives no value, while an unknown plot name gives 0.
    const Case cases[] = {
        {"NETWORTH", 0, 1},      {"NETWORTH", 1, std::nullopt}, {"GOAL", 0, 50},        {"GOAL", 2, std::nullopt},
        {"ASSETS", 1, 2},        {"ASSETS", 2, 1},              {"ASSETS", 3, std::nullopt},
        {"LIABILITIES", 1, 3},   {"LIABILITIES", 3, 1},         {"LIABILITIES", 4, 1},  {"LIABILITIES", 0, std::nullopt},
        {"OTHER", 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NWSummaryChartRules::numberFor(c.plot, c.kind, point, 50.0), c.value) << c.plot << " " << c.kind;
    // The goal plot belongs to kind 0, yet without a goal amount it has nothing to draw.
    EXPECT_FALSE(NWSummaryChartRules::numberFor("GOAL", 0, point, std::nullopt).has_value());
}

TEST_F(NWSummaryChart, EveryKindHasItsTitle)
{
    const std::pair<int, const char *> titles[] = {{0, "NetWorth History"},
                                                   {1, "Assets/Liabilities History"},
                                                   {2, "Asset Category History - X"},
                                                   {3, "Liability Category History - X"},
                                                   {4, "Type History - X"}};
    // Kinds 0 and 1 leave the passed name out of their titles.
    for (const auto &[kind, title] : titles)
        EXPECT_EQ(NWSummaryChartRules::title(kind, "X"), title);
}

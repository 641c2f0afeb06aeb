/*
 * Checks the yearly net worth chart's data without a view: how monthly records become one bar a
 * year, which years stay in the window, the trend bars after them, the axis labels and ranges, and
 * the popover texts. Tests fill the store and preferences, then load the settings and the data, in
 * that order. The axes come last: reloadXAxes returns the largest value, which reloadYAxes takes
 * together with the smallest. Two tests without a store cover the number helpers.
 */
#include "../line/ChartFixture.h"

#include "charts/pie/AnnualChartModel.h"
#include "charts/pie/ChartNumberText.h"

#include <cmath>

namespace {

class AnnualChartModelTest : public ChartFixture {
protected:
    // Built on first use and then kept, so a test can fill the store beforehand and later loads
    // act on the same model.
    AnnualChartModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<AnnualChartModel>(*m_store, prefs());
        return *m_model;
    }
    // Settings come before data because the trend switch and its period decide how many bars are
    // made. A test may call this again after changing preferences.
    AnnualChartModel &loaded()
    {
        model().loadSettings();
        model().loadYoYData();
        return model();
    }
    // A negative worth is stored as cash of 0 and a debt of the same size: -250,000 becomes 0 in
    // cash and 250,000 owed. Both categories are created when first needed and shared by later
    // records.
    void addNetWorth(int year, int month, double nw)
    {
        if (!m_cash)
            m_cash = addAsset(QStringLiteral("Cash"));
        if (nw >= 0)
            addRecord(year, month, {makeLog(m_cash, nw)});
        else
            addRecord(year, month, {makeLog(m_cash, 0)}, {makeLog(m_debt ? m_debt : (m_debt = addLiability("Debt")), -nw)});
    }
    // Reads m_model directly, so model() or loaded() must have run before; until then the pointer
    // is null.
    QList<int> years() const
    {
        QList<int> y;
        for (const NWAnnualLog &bar : m_model->visibleDataArray())
            y << bar.year;
        return y;
    }
    QStringList texts(const QList<AnnualChartModel::AxisLabel> &labels)
    {
        QStringList t;
        for (const auto &l : labels)
            t << l.text;
        return t;
    }

    std::unique_ptr<AnnualChartModel> m_model;
    QLX_CategoryPtr m_cash, m_debt;
};

} // namespace

TEST(ChartNumberTextTest, RoundsAsPrintfWithAPointUnderEveryLocale)
{
    const QLocale saved;
    // German writes a decimal comma, so a point in the results shows that the default locale is
    // not used.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 2.5 and 0.125 are exact in binary, true ties, and go to the even digit: 2 and 0.12.
    EXPECT_EQ(ChartNumberText::fixed(2.5, 0), "2");
    EXPECT_EQ(ChartNumberText::fixed(0.125, 2), "0.12");
    // The third argument is a least width, filled with spaces on the left: "50.00" has five
    // characters and gets one.
    EXPECT_EQ(ChartNumberText::fixed(50.0, 2, 6), " 50.00");
    EXPECT_EQ(ChartNumberText::fixed(0.0, 2, 6), "  0.00");
    EXPECT_EQ(ChartNumberText::fixed(-1234.5, 1), "-1234.5");
    QLocale::setDefault(saved);
}

TEST(ChartNumberTextTest, LeadingDigitUnit)
{
    // The first digit is kept and the rest become zeros; below ten that leaves the whole number,
    // 7.9 giving 7.
    EXPECT_EQ(ChartNumberText::leadingDigitUnit(246913.4), 200000);
    EXPECT_EQ(ChartNumberText::leadingDigitUnit(141163.25), 100000);
    EXPECT_EQ(ChartNumberText::leadingDigitUnit(7.9), 7);
    // Negative numbers and NaN have no unit and give 0.
    EXPECT_EQ(ChartNumberText::leadingDigitUnit(-5000), 0);
    EXPECT_EQ(ChartNumberText::leadingDigitUnit(std::nan("")), 0);
}

TEST_F(AnnualChartModelTest, OneBarPerYearFromItsLatestMonth)
{
    addNetWorth(2019, 3, 100);
    addNetWorth(2019, 11, 200);
    addNetWorth(2020, 6, 300);
    addNetWorth(2021, 1, 400);
    loaded();
    EXPECT_EQ(years(), (QList<int>{2019, 2020, 2021}));
    // 2019 has records for March (100) and November (200); the later month stands for the year.
    EXPECT_DOUBLE_EQ(AnnualChartModel::valueOf(model().visibleDataArray()[0]), 200);
    // One past the last recorded bar, where trend bars would begin.
    EXPECT_EQ(model().trendStartIndex(), 3);
    // Ten slots: three bars on the left, the rest empty, the goal across all of them.
    EXPECT_EQ(model().numberOfBarsDisplayed(), 10);
    EXPECT_TRUE(model().numberFor(AnnualChartModel::BarPlotIdentifier, 1, 2).has_value());
    EXPECT_FALSE(model().numberFor(AnnualChartModel::BarPlotIdentifier, 1, 3).has_value());
    EXPECT_TRUE(model().numberFor(AnnualChartModel::GoalPlotIdentifier, 1, 9).has_value());
}

TEST_F(AnnualChartModelTest, WindowKeepsTheNewestYearsAndTheTrendFollowsThem)
{
    // Fifteen years, each 1,000 above the one before, from 1,000 in 2010 to 15,000 in 2024. The
    // ten newest begin with 2015.
    for (int y = 2010; y < 2025; ++y)
        addNetWorth(y, 12, 1000.0 * (y - 2009));
    loaded();
    EXPECT_EQ(years().first(), 2015);
    EXPECT_EQ(years().last(), 2024);
    EXPECT_EQ(model().visibleDataArray().size(), 10);

    prefs().setValue("TrendLine", true);
    prefs().setValue("TrendPeriod", 3);
    loaded();
    // The trend years are added to the window and push nothing out: 10 + 3 = 13, with indices 10
    // to 12 for the trend.
    ASSERT_EQ(model().visibleDataArray().size(), 13);
    EXPECT_EQ(years().mid(10), (QList<int>{2025, 2026, 2027}));
    EXPECT_TRUE(model().isTrendBar(12));
    EXPECT_FALSE(model().isTrendBar(9));
    // Fitted to the last three years (13000, 14000, 15000): 16000 next.
    EXPECT_NEAR(AnnualChartModel::valueOf(model().visibleDataArray()[10]), 16000, 1e-6);
    QList<AnnualChartModel::AxisLabel> labels;
    model().reloadXAxes(labels);
    EXPECT_EQ(texts(labels).mid(10), (QStringList{"2025", "2026", "2027"}));
}

// One year does not define a line, so no trend bar is added even with the trend on, and the
// recorded bar must hold a finite number.
TEST_F(AnnualChartModelTest, TrendNeedsTwoFittedYears)
{
    addNetWorth(2024, 5, 1000);
    prefs().setValue("TrendLine", true);
    loaded();
    EXPECT_EQ(model().dataArray().size(), 1);
    for (const NWAnnualLog &bar : model().dataArray())
        EXPECT_TRUE(std::isfinite(bar.assets));
}

TEST_F(AnnualChartModelTest, StoredPeriodsMapOntoTheComboItems)
{
    // The items stand for 3 to 7 years, so the index is the period less 3. A stored 8 becomes 3,
    // while 2 is kept as the period but has no item and shows the first.
    struct Case {
        qint64 stored;
        int period;
        int index;
    } cases[] = {{8, 3, 0}, {7, 7, 4}, {5, 5, 2}, {2, 2, 0}};
    for (const Case &c : cases) {
        prefs().setValue("TrendPeriod", c.stored);
        model().loadSettings();
        EXPECT_EQ(model().trendLinePeriod(), c.period) << c.stored;
        EXPECT_EQ(AnnualChartModel::comboIndexForPeriod(model().trendLinePeriod()), c.index) << c.stored;
    }
    // The other way round: item 4 stores 4 + 3 = 7, and below the last argument, item 1, stores 4.
    model().setFuturePeriodIndex(4);
    EXPECT_EQ(prefs().integerValue("TrendPeriod"), 7);
    model().setUseTrendLine(false, 0, 1);
    EXPECT_EQ(prefs().boolValue("TrendLine"), false);
    EXPECT_EQ(prefs().integerValue("TrendPeriodPreKey"), 4);
}

TEST_F(AnnualChartModelTest, YLabelsAndRange)
{
    addNetWorth(2020, 12, 1000000);
    addNetWorth(2021, 12, 1234567);
    loaded();
    QList<AnnualChartModel::AxisLabel> labels;
    const double largest = model().reloadXAxes(labels);
    EXPECT_EQ(texts(labels), (QStringList{"2020", "2021"}));
    const AnnualChartModel::YAxis y = model().reloadYAxes(largest, model().minNWValue());
    // The step fits a fifth of the largest value cut to its first digit: 1,234,567 / 5 =
    // 246,913.4, giving 200,000.
    EXPECT_EQ(texts(y.labels), (QStringList{"$200,000", "$400,000", "$600,000", "$800,000", "$1,000,000", "$1,200,000"}));
    // The factor is a float widened to double, which differs from 1.2 by more than
    // EXPECT_DOUBLE_EQ allows. Without negative years the axis still starts below zero, at about
    // -24,000.
    EXPECT_DOUBLE_EQ(y.range.location, double(1.2f) * -20000);
    EXPECT_DOUBLE_EQ(y.range.end(), double(1.2f) * 1234567);
}

TEST_F(AnnualChartModelTest, NegativeYearsLabelBelowZeroAndAGoalRaisesTheTop)
{
    addNetWorth(2020, 12, -250000);
    addNetWorth(2021, 12, 100000);
    prefs().setValue("nwShowGoal", true);
    prefs().setValue("nwGoalAmount", 500000.0);
    loaded();
    QList<AnnualChartModel::AxisLabel> labels;
    const double largest = model().reloadXAxes(labels);
    // The goal of 500,000 is above the best year's 100,000, so it sets the top of the axis.
    EXPECT_DOUBLE_EQ(largest, 500000);
    EXPECT_DOUBLE_EQ(model().minNWValue(), -250000);
    const AnnualChartModel::YAxis y = model().reloadYAxes(largest, model().minNWValue());
    // Ascending, 0 labelled between the two sides.
    EXPECT_EQ(texts(y.labels).mid(0, 3), (QStringList{"($200,000)", "($100,000)", "$0"}));
    EXPECT_DOUBLE_EQ(y.range.location, double(1.2f) * -250000);
    EXPECT_DOUBLE_EQ(y.range.end(), double(1.2f) * 500000);
}

TEST_F(AnnualChartModelTest, NoRecordClearsTheBarsAndRangesZeroToOne)
{
    addNetWorth(2020, 12, 1000);
    loaded();
    ASSERT_EQ(model().visibleDataArray().size(), 1);
    // The records go without the model being told; the next load must drop the old bar, not keep
    // it.
    m_store->appData()->nwLogArray().clear();
    model().loadYoYData();
    EXPECT_TRUE(model().visibleDataArray().isEmpty());
    EXPECT_TRUE(model().dataArray().isEmpty());
    QList<AnnualChartModel::AxisLabel> labels;
    const double largest = model().reloadXAxes(labels);
    const AnnualChartModel::YAxis y = model().reloadYAxes(largest, model().minNWValue());
    EXPECT_TRUE(y.labels.isEmpty());
    // Even an empty chart gets a range with some length.
    EXPECT_EQ(y.range, (PlotRange{0.0, 1.0}));
}

TEST_F(AnnualChartModelTest, PopoverTexts)
{
    addNetWorth(2019, 12, 0);
    addNetWorth(2020, 12, 100000);
    addNetWorth(2021, 12, 120000);
    addNetWorth(2022, 12, -1000);
    addNetWorth(2023, 12, -500);
    loaded();
    EXPECT_EQ(model().amountText(2), "$120,000 ");
    // Measured against the year before: 120,000 - 100,000 = 20,000, which is 20% of 100,000.
    EXPECT_EQ(model().changeText(2), "$20,000 (20.0%)");
    // The first year has none before it to compare with.
    EXPECT_EQ(model().changeText(0), "");
    EXPECT_EQ(model().changeText(1), ""); // after a year of 0
    // From a debt of 1,000 to one of 500 is a rise.
    EXPECT_EQ(model().changeText(4), "$500 (50.0%)");
}

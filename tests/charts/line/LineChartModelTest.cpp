#include "ChartFixture.h"

#include "charts/line/LineChartModel.h"

#include <cmath>

namespace {

class LineChartModelTest : public ChartFixture {
protected:
    LineChartModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<LineChartModel>(*m_store, prefs(), m_clock);
        return *m_model;
    }

    // Loads the settings and the series as the chart does at a data reload.
    LineChartModel &loaded()
    {
        model().loadChartTypeSettings();
        model().loadShowGoal();
        model().getNWGoalAmount();
        model().loadTimeScale();
        model().reload();
        return model();
    }

    void trend(int past, int future)
    {
        prefs().setValue("nwShowTrend", true);
        prefs().setValue("nwPastRecords", past);
        prefs().setValue("nwFutureRecords", future);
    }

    QStringList texts(const QList<LineChartModel::AxisLabel> &labels)
    {
        QStringList t;
        for (const auto &l : labels)
            t << l.text;
        return t;
    }

    std::unique_ptr<LineChartModel> m_model;
};

} // namespace

TEST_F(LineChartModelTest, ChangesOfFixtureF)
{
    addFixtureF();
    const LineChartModel &m = loaded();
    ASSERT_EQ(m.changesNWArray().size(), 17);
    EXPECT_EQ(m.changesNWArray()[0], ChangesItem{});
    EXPECT_DOUBLE_EQ(m.changesNWArray()[1].valueNW, 3050);
    EXPECT_DOUBLE_EQ(m.changesNWArray()[1].valueA, 2550);
    EXPECT_DOUBLE_EQ(m.changesNWArray()[1].valueL, -500);
}

TEST_F(LineChartModelTest, AFallIsANegativePercentageOfThePreviousAmount)
{
    const QLX_CategoryPtr cash = addAsset("Cash");
    const QLX_CategoryPtr debt = addLiability("Debt");
    addRecord(2024, 1, {makeLog(cash, 1000)}, {makeLog(debt, 0.5)});
    addRecord(2024, 2, {makeLog(cash, 500)}, {makeLog(debt, 10)});
    prefs().setValue("LnDisplayChanges", true);
    prefs().setValue("LnDisplayPercent", true);
    const LineChartModel &m = loaded();
    const QList<ChangesItem> &c = m.changesNWArray();
    ASSERT_EQ(c.size(), 2);
    EXPECT_NEAR(c[1].valueNW, -509.5, 1e-9);
    EXPECT_NEAR(c[1].pNW, -509.5 * 100 / 999.5, 1e-9);
    EXPECT_DOUBLE_EQ(c[1].pA, -50.0);
    EXPECT_DOUBLE_EQ(c[1].pL, 0.0); // the earlier liability is below 1
    EXPECT_EQ(m.dataArray()[1].assets, -50.0); // percent mode plots the percentages
    EXPECT_EQ(m.popoverText(-50.0), "-50.0%");
    EXPECT_EQ(m.popoverText(3.18), "3.18%");
    EXPECT_EQ(m.yLabelText(-3.18), "(3.18%)");

    const QList<ChangesItem> simple = LineChartModel::getChanges({NWChartLog{}, NWChartLog{}});
    EXPECT_EQ(simple[1], ChangesItem{});
    NWChartLog a, b;
    a.nw = 1000;
    b.nw = 500;
    NWChartLog c3;
    c3.nw = -500;
    const QList<ChangesItem> fall = LineChartModel::getChanges({a, b, c3});
    EXPECT_DOUBLE_EQ(fall[1].pNW, -50.0);
    EXPECT_DOUBLE_EQ(fall[2].valueNW, -1000.0);
    EXPECT_DOUBLE_EQ(fall[2].pNW, -200.0);
}

TEST_F(LineChartModelTest, TrendProjectsTheFittedParabola)
{
    addFixtureF();
    trend(4, 4);
    const QList<NWChartLog> &data = loaded().dataArray();
    ASSERT_EQ(data.size(), 21);
    const QList<std::tuple<int, int, double>> expected{
        {2024, 11, 165450}, {2024, 12, 170200}, {2025, 1, 175050}, {2025, 2, 180000}};
    for (int i = 0; i < 4; ++i) {
        const NWChartLog &p = data[17 + i];
        EXPECT_TRUE(p.isTrendPoint);
        EXPECT_EQ(p.year, std::get<0>(expected[i]));
        EXPECT_EQ(p.month, std::get<1>(expected[i]));
        EXPECT_NEAR(p.nw, std::get<2>(expected[i]), 1e-6);
    }

    trend(24, 12); // more past records than exist: every record, x from 0
    model().reload();
    ASSERT_EQ(model().dataArray().size(), 29);
    EXPECT_EQ(model().dataArray().last().year, 2025);
    EXPECT_EQ(model().dataArray().last().month, 10);
    EXPECT_NEAR(model().dataArray().last().nw, 223200, 1e-6);
    model().reload(); // a rebuild starts from a new query: trend points never pile up
    EXPECT_EQ(model().dataArray().size(), 29);
}

TEST_F(LineChartModelTest, TrendNeedsFourRecordsThreeDistinctPointsAndAFutureWithinLimits)
{
    addRecords(3);
    trend(4, 4);
    EXPECT_EQ(loaded().dataArray().size(), 3);
    addRecord(2000, 4, {makeLog(addAsset("More"), 5)});
    model().reload();
    EXPECT_EQ(model().dataArray().size(), 8);
    trend(2, 4); // two points cannot fix a parabola: no trend, not a line of zeros
    model().reload();
    EXPECT_EQ(model().dataArray().size(), 4);
    trend(4, 100000);
    model().reload();
    EXPECT_EQ(model().dataArray().size(), 4 + 120);
    prefs().setValue("LnDisplayChanges", true); // change mode shows no trend points
    loaded();
    EXPECT_EQ(model().dataArray().size(), 4);
}

TEST_F(LineChartModelTest, NoRecordGivesAnEmptyChart)
{
    trend(4, 4);
    const LineChartModel &m = loaded();
    EXPECT_TRUE(m.dataArray().isEmpty());
    EXPECT_FALSE(model().xRangeFromScale());
    EXPECT_FALSE(model().yAxis());
    EXPECT_TRUE(model().xLabels().isEmpty());
    EXPECT_EQ(m.title(), "NetWorth History");
}

TEST_F(LineChartModelTest, AxesAndWindowOfFixtureFWithItsTrend)
{
    addFixtureF();
    trend(24, 12);
    LineChartModel &m = loaded();
    const QList<LineChartModel::AxisLabel> x = m.xLabels();
    EXPECT_EQ(x.size(), 17);
    EXPECT_EQ(x[0].text, "2023");
    EXPECT_EQ(x[1].text, "Aug");
    EXPECT_EQ(x.last().text, "Oct");
    EXPECT_TRUE(texts(x).contains("2024"));
    EXPECT_TRUE(texts(x).contains("2025"));

    std::optional<LineChartModel::YAxis> y = m.yAxis();
    ASSERT_TRUE(y);
    EXPECT_EQ(texts(y->labels), (QStringList{"$70,000", "$140,000", "$210,000"}));
    EXPECT_NEAR(y->range.location, -8400, 1e-6);
    EXPECT_NEAR(y->range.end(), 267840, 1e-6);

    prefs().setValue("nwShowGoal", true);
    prefs().setValue("NWGoalTypeKey", 1);
    prefs().setValue("nwGoalAmount", 2500000.0);
    loaded();
    // A goal more than ten times the figures leaves the range to them: it is marked at the
    // top edge with its amount, and its own line has no points.
    y = m.yAxis();
    ASSERT_TRUE(y);
    EXPECT_EQ(texts(y->labels), (QStringList{"$70,000", "$140,000", "$210,000"}));
    EXPECT_EQ(y->goalAbove, 2500000.0);
    EXPECT_EQ(m.goalAboveRange(), 2500000.0);
    EXPECT_EQ(m.goalMarkText(), "Goal $2,500,000");
    EXPECT_EQ(m.numberFor(LineChartModel::GoalPlot, 3), std::nullopt);
    // A goal within reach of the figures joins the range, drawn as its line.
    prefs().setValue("nwGoalAmount", 300000.0);
    loaded();
    y = m.yAxis();
    ASSERT_TRUE(y);
    EXPECT_FALSE(y->goalAbove);
    EXPECT_GE(y->range.end(), 300000.0);
    EXPECT_EQ(m.numberFor(LineChartModel::GoalPlot, 3), 300000.0);

    m.setTimeScale(LineChartModel::Last12Months);
    const std::optional<LineChartModel::Window> w = m.xRangeFromScale();
    ASSERT_TRUE(w);
    EXPECT_NEAR(w->visible.location, 24297.82, 1e-6);
    EXPECT_NEAR(w->visible.length, 12.36, 1e-9);
    EXPECT_NEAR(w->global.location, 2023 * 12 + 6 - 28 * 0.015, 1e-6);
}

TEST_F(LineChartModelTest, XLabelsFollowTheCountOfPoints)
{
    addRecords(16);
    EXPECT_EQ(loaded().xLabels().size(), 16); // every month
    addRecords(16, 16); // 32 points: one label per year
    model().reload();
    EXPECT_EQ(texts(model().xLabels()), (QStringList{"2000", "2001", "2002"}));
}

TEST_F(LineChartModelTest, SymbolSizesFollowTheVisiblePoints)
{
    const QList<std::pair<int, double>> cases{{1, 11}, {30, 11}, {31, 7}, {60, 7}, {61, 4}, {190, 4}, {191, 0}, {0, 0}};
    for (const auto &[count, size] : cases)
        EXPECT_EQ(LineChartModel::symbolSizeForCount(count), size) << count;

    addRecords(100);
    LineChartModel &m = loaded();
    EXPECT_EQ(m.symbolSize(), 4.0);
    m.setTimeScale(LineChartModel::Last12Months);
    EXPECT_EQ(m.symbolSize(), 11.0);
    m.setShowPlotSymbols(false);
    EXPECT_EQ(m.symbolSize(), 0.0);
}

TEST_F(LineChartModelTest, WindowsEndAtTheLastPointAndKeepTheirLength)
{
    addRecords(5); // January to May 2000
    LineChartModel &m = loaded();
    m.setTimeScale(LineChartModel::Last12Months);
    auto w = m.xRangeFromScale();
    ASSERT_TRUE(w);
    EXPECT_DOUBLE_EQ(m.xStartLocation(), 2000 * 12 + 5 - 12);
    m.setTimeScale(LineChartModel::ThisYear); // the clock says March
    w = m.xRangeFromScale();
    EXPECT_DOUBLE_EQ(m.xStartLocation(), 2000 * 12 + 5 - 3);
    EXPECT_NEAR(w->visible.length, 3 * 1.03, 1e-12);
}

TEST_F(LineChartModelTest, OneRecordDrawsOnAZeroLengthRange)
{
    addRecords(1);
    LineChartModel &m = loaded();
    const auto w = m.xRangeFromScale();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->visible.length, 0.0);
    EXPECT_EQ(m.xLabels().size(), 1);
    EXPECT_TRUE(m.yAxis());
}

TEST_F(LineChartModelTest, SmallValuesGiveNoYLabelsButTheWindowAndSymbolsStillApply)
{
    const QLX_CategoryPtr cash = addAsset("Cash");
    addRecord(2024, 1, {makeLog(cash, 1)});
    addRecord(2024, 2, {makeLog(cash, 2)});
    LineChartModel &m = loaded();
    EXPECT_FALSE(m.yAxis()); // all values under 3: no step of 0.01 or more
    EXPECT_TRUE(m.xRangeFromScale());
    EXPECT_EQ(m.symbolSize(), 11.0);
}

// Every point of the goal line asks for the figures' extent, which is kept between reloads:
// it still follows new data and a display changed without a reload, and so the goal too.
TEST_F(LineChartModelTest, TheFiguresExtentFollowsEachReloadAndEachDisplayChange)
{
    const QLX_CategoryPtr cash = addAsset("Cash");
    const QLX_CategoryPtr loan = addLiability("Loan");
    const QLX_NWLogPtr january = addRecord(2024, 1, {makeLog(cash, 1000)}, {makeLog(loan, 4000)});
    addRecord(2024, 2, {makeLog(cash, 3000)}, {makeLog(loan, 500)});
    prefs().setValue("nwShowGoal", true);
    prefs().setValue("NWGoalTypeKey", 1);
    prefs().setValue("nwGoalAmount", 30000.0);
    LineChartModel &m = loaded();
    using Extent = std::pair<double, double>;
    EXPECT_EQ(m.figuresExtent(), Extent(-3000, 2500));
    EXPECT_EQ(m.goalAboveRange(), 30000.0) << "far above the figures";
    EXPECT_EQ(m.numberFor(LineChartModel::GoalPlot, 1), std::nullopt);

    m.setChartDisplayType(LineChartModel::AssetsLiabilities);
    EXPECT_EQ(m.figuresExtent(), Extent(0, 4000));
    m.setChartDisplayType(LineChartModel::NetWorth);
    EXPECT_EQ(m.figuresExtent(), Extent(-3000, 2500));

    // The saved record has new totals: the next reload's extent is theirs.
    january->setAssets(29000);
    january->setNw(25000);
    m.reload();
    EXPECT_EQ(m.figuresExtent(), Extent(0, 25000));
    EXPECT_EQ(m.goalAboveRange(), std::nullopt) << "within reach now";
    EXPECT_EQ(m.numberFor(LineChartModel::GoalPlot, 1), 30000.0);
}

TEST_F(LineChartModelTest, NegativeNetWorthLabelsBelowZero)
{
    const QLX_CategoryPtr debt = addLiability("Debt");
    addRecord(2024, 1, {}, {makeLog(debt, 20000)});
    addRecord(2024, 2, {}, {makeLog(debt, 50000)});
    const std::optional<LineChartModel::YAxis> y = loaded().yAxis();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->labelUnit, 10000);
    EXPECT_EQ(texts(y->labels), (QStringList{"($50,000)", "($40,000)", "($30,000)", "($20,000)", "($10,000)", "$0"}));
    EXPECT_NEAR(y->range.location, -60000, 1e-9);
    EXPECT_NEAR(y->range.end(), 3000, 1e-9);
}

TEST_F(LineChartModelTest, ANetWorthCrossingZeroUnderAFarGoalLabelsZeroAndBothSides)
{
    // Fourteen months from -$129,271 to +$125,944, the goal at $1,000,000 shown.
    const QLX_CategoryPtr house = addAsset("House");
    const QLX_CategoryPtr loan = addLiability("Loan");
    const double nw[] = {-129271, -98000, -61000, -20500, 15000, 42000, 80400,
                         125944,  91000,  30500,  -15200, -40100, 2500,  64350};
    for (int i = 0; i < 14; ++i)
        addRecord(2023 + (10 + i) / 12, (10 + i) % 12 + 1, {makeLog(house, 300000)}, {makeLog(loan, 300000 - nw[i])});
    prefs().setValue("nwShowGoal", true);
    prefs().setValue("NWGoalTypeKey", 1);
    prefs().setValue("nwGoalAmount", 1000000.0);
    std::optional<LineChartModel::YAxis> y = loaded().yAxis();
    ASSERT_TRUE(y);
    QStringList labels = texts(y->labels);
    EXPECT_TRUE(labels.contains("$0")) << labels.join(" ").toStdString();
    EXPECT_TRUE(labels.first().startsWith('(')) << labels.join(" ").toStdString();
    EXPECT_LE(labels.size(), 8);
    // Every label inside the range shown.
    for (const LineChartModel::AxisLabel &label : y->labels)
        EXPECT_TRUE(label.location > y->range.location && label.location < y->range.end()) << label.text.toStdString();

    // Without the goal: both sides labelled, at most eight labels.
    prefs().setValue("nwShowGoal", false);
    y = loaded().yAxis();
    ASSERT_TRUE(y);
    labels = texts(y->labels);
    EXPECT_TRUE(labels.contains("$0")) << labels.join(" ").toStdString();
    EXPECT_TRUE(labels.first().startsWith('('));
    EXPECT_TRUE(labels.last().startsWith('$') && labels.last() != "$0");
    EXPECT_GE(labels.size(), 3);
    EXPECT_LE(labels.size(), 8);
}

// One model through a session: its range follows a month recorded since the last reload,
// and the stacked choice (assets above, liabilities below zero) without a reload.
TEST_F(LineChartModelTest, TheRangeFollowsNewFiguresAndTheStackedChoice)
{
    const QLX_CategoryPtr house = addAsset("House");
    const QLX_CategoryPtr loan = addLiability("Loan");
    addRecord(2024, 1, {makeLog(house, 300000)}, {makeLog(loan, 250000)});
    addRecord(2024, 2, {makeLog(house, 310000)}, {makeLog(loan, 245000)});
    LineChartModel &m = loaded();
    std::optional<LineChartModel::YAxis> y = m.yAxis();
    ASSERT_TRUE(y);
    EXPECT_LT(y->range.end(), 100000.0);

    addRecord(2024, 3, {makeLog(house, 900000)}, {makeLog(loan, 240000)});
    m.reload();
    y = m.yAxis();
    ASSERT_TRUE(y);
    EXPECT_GE(y->range.end(), 660000.0);

    prefs().setValue("nwStackedChart", true);
    m.loadChartTypeSettings();
    y = m.yAxis();
    ASSERT_TRUE(y);
    EXPECT_GE(y->range.end(), 900000.0);
    EXPECT_LE(y->range.location, -240000.0);
}

TEST_F(LineChartModelTest, KindsTitlesAndPlotNumbers)
{
    addFixtureF();
    const QLX_TagsPtr tag = m_store->insertNewTag("Home", "", "BLUE");
    m_house->tags() << *tag->ID();
    const QLX_TypePtr type = m_store->insertNewType("Property", "");
    m_house->setTypeID(type->ID());

    struct Case {
        int kind;
        QString title;
        std::optional<double> netWorth, assets, liabilities;
    };
    prefs().setValue("LnChartAssetCategory", *m_house->ID());
    prefs().setValue("LnChartLiabilityCategory", *m_loan->ID());
    prefs().setValue("LnChartTypeCatKey", *type->ID());
    prefs().setValue("NWFilterIDArrayKey", QStringList{*tag->ID()});
    m_store->setSelectedTagIDs({*tag->ID()});
    const QList<Case> cases{
        {0, "NetWorth History", 100000, 0.0, 0.0},
        {1, "Assets/Liabilities History", std::nullopt, 150000, 50000},
        {2, "Asset Category History - House", std::nullopt, 150000, 0.0},
        {3, "Liability Category History - Loan", std::nullopt, 0.0, 50000},
        {4, "Tags history: (Home)", 150000, 0.0, 0.0},
        {5, "Type history: Property", 150000, 0.0, 0.0},
        {9, "NetWorth History", 100000, 0.0, 0.0}, // a kind outside 0–5 reads as 0
        {-2, "NetWorth History", 100000, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        prefs().setValue("LnChartType", c.kind);
        LineChartModel &m = loaded();
        EXPECT_EQ(m.title(), c.title) << c.kind;
        EXPECT_EQ(m.numberFor(LineChartModel::NetWorthPlot, 0), c.netWorth) << c.kind;
        EXPECT_EQ(m.numberFor(LineChartModel::AssetsPlot, 0), c.assets) << c.kind;
        EXPECT_EQ(m.numberFor(LineChartModel::LiabilitiesPlot, 0), c.liabilities) << c.kind;
        EXPECT_EQ(m.numberFor(LineChartModel::GoalPlot, 0), std::nullopt);
        EXPECT_EQ(m.numberFor(LineChartModel::NetWorthPlot, 99), std::nullopt);
    }
    prefs().setValue("LnChartTypeCatKey", "gone");
    prefs().setValue("LnChartType", 5);
    EXPECT_EQ(loaded().title(), "Type history");

    prefs().setValue("LnChartType", 0);
    prefs().setValue("nwStackedChart", true);
    LineChartModel &m = loaded();
    EXPECT_EQ(m.numberFor(LineChartModel::StackedLiabilitiesPlot, 0), -50000.0);
    EXPECT_TRUE(m.plotVisible(LineChartModel::StackedAssetsPlot));
}

TEST_F(LineChartModelTest, TagTitleIsCutBetweenCharacters)
{
    addRecords(1);
    QStringList ids;
    for (const QString &name : {QString("Retirement"), QString("Holidays"), QString("Children"),
                                QString("Emergency") + QString::fromUtf8("\xF0\x9F\x98\x80")}) {
        ids << *m_store->insertNewTag(name, "", "RED")->ID();
    }
    prefs().setValue("NWFilterIDArrayKey", ids);
    // "(Retirement,Holidays,Children,Emergency" is 39 characters: the 40th is the first half
    // of the emoji, which must not be cut off from its second half.
    const QString cut = model().getTagListString(40);
    EXPECT_EQ(cut, "(Retirement,Holidays,Children,Emergency ...)");
    EXPECT_EQ(model().getTagListString(100), "(Retirement,Holidays,Children,Emergency" + QString::fromUtf8("\xF0\x9F\x98\x80") + ")");
}

TEST_F(LineChartModelTest, GoalComesFromTheArchiveThenThePreferences)
{
    prefs().setValue("nwGoalAgeAmount", 240000.0);
    model().getNWGoalAmount();
    EXPECT_EQ(model().goalAmount(), 240000.0);
    prefs().setValue("NWGoalTypeKey", 1);
    prefs().setValue("nwGoalAmount", 2500000.0);
    model().getNWGoalAmount();
    EXPECT_EQ(model().goalAmount(), 2500000.0);
    prefs().remove("nwGoalAmount");
    model().getNWGoalAmount();
    EXPECT_EQ(model().goalAmount(), 2500000.0); // kept
    m_store->appData()->setNetWorthGoal(1e6);
    model().getNWGoalAmount();
    EXPECT_EQ(model().goalAmount(), 1e6);
}

TEST_F(LineChartModelTest, PanStopsAtBothEndsAndNeedsAWidth)
{
    addRecords(48);
    LineChartModel &m = loaded();
    m.setTimeScale(LineChartModel::Last12Months);
    ASSERT_TRUE(m.xRangeFromScale());
    const double first = 2000 * 12 + 1, last = 2003 * 12 + 12;
    EXPECT_FALSE(m.pan(10, 0, 48));
    auto p = m.pan(100000, 480, 48); // far to the right: the window starts at the first month
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(m.xStartLocation(), first - 0.1);
    p = m.pan(-100000, 480, 48);
    EXPECT_DOUBLE_EQ(m.xStartLocation(), last - 12 + 0.1);
    EXPECT_NEAR(p->global.length, 12 * 1.03, 1e-12);
    EXPECT_DOUBLE_EQ(p->dx, -10000);
}

// A new user's first three months of about $1,600 under the goal a first start sets
// ($2,500,000, shown): the range is theirs, the figures stand in the upper part of the plot
// rather than on its bottom edge, and the goal is named at the top.
TEST_F(LineChartModelTest, ANewUsersFewFiguresSetTheRangeUnderAFarGoal)
{
    const QLX_CategoryPtr cash = addAsset(QStringLiteral("Cash"));
    const double values[] = {1580, 1610, 1655};
    for (int i = 0; i < 3; ++i)
        addRecord(2024, 1 + i, {makeLog(cash, values[i])});
    prefs().setValue("nwShowGoal", true);
    prefs().setValue("NWGoalTypeKey", 1);
    prefs().setValue("nwGoalAmount", 2500000.0);
    LineChartModel &m = loaded();
    const std::optional<LineChartModel::YAxis> y = m.yAxis();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->goalAbove, 2500000.0);
    EXPECT_EQ(m.goalMarkText(), "Goal $2,500,000");
    for (double value : values)
        EXPECT_GT(y->range.fractionOf(value), 0.5) << value;
    EXPECT_LT(y->range.end(), 10000.0);
    for (const LineChartModel::AxisLabel &label : y->labels)
        EXPECT_LT(label.location, 10000.0) << label.text.toStdString();
}

// A person whose figures never rise above 0 (only debts, or every figure 0) under the default
// goal: the plot spans their own figures, and the goal is marked at the top edge.
class FiguresNeverAboveZero : public LineChartModelTest, public ::testing::WithParamInterface<std::pair<double, double>> {
};

TEST_P(FiguresNeverAboveZero, KeepTheRangeFromAFarGoal)
{
    const auto [january, february] = GetParam();
    const QLX_CategoryPtr loan = addLiability("Student loan");
    const QLX_CategoryPtr cash = addAsset("Cash");
    prefs().setValue("nwShowGoal", true);
    prefs().setValue("NWGoalTypeKey", 1);
    prefs().setValue("nwGoalAmount", 2500000.0);
    addRecord(2024, 1, {makeLog(cash, 0)}, {makeLog(loan, january)});
    addRecord(2024, 2, {makeLog(cash, 0)}, {makeLog(loan, february)});
    LineChartModel &m = loaded();
    EXPECT_EQ(m.goalAboveRange(), 2500000.0);
    EXPECT_EQ(m.numberFor(LineChartModel::GoalPlot, 1), std::nullopt);
    const std::optional<LineChartModel::YAxis> y = m.yAxis();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->goalAbove, 2500000.0);
    // The range is the figures' own: a debt takes most of the height.
    EXPECT_LT(y->range.end(), 100000.0);
    const double deepest = std::max(january, february);
    if (deepest > 0)
        EXPECT_GT(deepest / y->range.length, 0.6);

    // A goal near the debt's size still joins the range, drawn as its line.
    if (deepest > 0) {
        prefs().setValue("nwGoalAmount", deepest / 4);
        LineChartModel &near = loaded();
        EXPECT_EQ(near.goalAboveRange(), std::nullopt);
        EXPECT_EQ(near.numberFor(LineChartModel::GoalPlot, 1), deepest / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(OnlyDebtsOrZero, FiguresNeverAboveZero,
                         ::testing::Values(std::pair(42000.0, 39000.0), std::pair(0.0, 0.0)));

// The first month of a year has its label's right of way, then the last point: fourteen
// months from November 2023 keep "2024" wherever the labels crowd, and the first point's
// "2023" gives way.
TEST_F(LineChartModelTest, AYearsFirstMonthThenTheLastPointHaveTheLabelsRightOfWay)
{
    const QLX_CategoryPtr cash = addAsset("Cash");
    for (int i = 0; i < 14; ++i)
        addRecord(2023 + (10 + i) / 12, (10 + i) % 12 + 1, {makeLog(cash, 1000 + i)});
    const QList<LineChartModel::AxisLabel> x = loaded().xLabels();
    ASSERT_EQ(x.size(), 14);
    EXPECT_EQ(x[0].text, "2023");
    EXPECT_EQ(x[2].text, "2024");
    EXPECT_GT(x[2].priority, x.last().priority);
    EXPECT_GT(x.last().priority, x[0].priority);
    EXPECT_GT(x[0].priority, x[1].priority);
}


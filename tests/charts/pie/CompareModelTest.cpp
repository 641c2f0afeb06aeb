/*
 * Checks the figures and texts CompareModel gives for two compared months and for the national
 * statistics charts. Records go into the fixture's store, and summary and defaultMonths read them
 * there by month and year. The totals and category rows depend on state instead: setCompareLogs
 * hands over two logs first, and later reads use that pair. The chart values and axes likewise
 * follow the net worth and exchange rate set on the model beforehand. The statistics tables and
 * the rate parser are tested without a store.
 */
#include "../line/ChartFixture.h"

#include "charts/pie/CompareModel.h"
#include "charts/pie/NationalStatistics.h"

namespace {

class CompareFixture : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // The base SetUp must run first, because the model is built on the store that m_store
        // points to.
        model = std::make_unique<CompareModel>(*m_store);
    }
    QStringList texts(const QList<CompareModel::AxisLabel> &labels)
    {
        QStringList t;
        for (const auto &l : labels)
            t << l.text;
        return t;
    }
    std::unique_ptr<CompareModel> model;
};

} // namespace

TEST_F(CompareFixture, AMonthWithoutARecordSaysSoAndHasNoChanges)
{
    const QLX_CategoryPtr cash = addAsset("Cash");
    const CompareModel::Summary s = model->summary(2, 2026, 3, 2026);
    EXPECT_EQ(s.a1, CompareModel::noRecordText());
    EXPECT_EQ(s.nw2, CompareModel::noRecordText());
    // A difference or percentage needs both months, so each of the six change fields is a dash.
    EXPECT_EQ(QStringList({s.ad, s.ld, s.nwd, s.ap, s.lp, s.nwp}), QStringList(6, "-"));
    model->setCompareLogs(nullptr, nullptr);
    const CompareModel::Totals t = model->totals(true);
    EXPECT_EQ(QStringList({t.log1, t.log2, t.diff}),
              (QStringList{CompareModel::noRecordText(), CompareModel::noRecordText(), "-"}));
    // Rows come from the categories, not from the logs, so Cash has a row even with both logs
    // null.
    CompareModel::CategoryRow row = model->categoryRow(true, 0);
    EXPECT_EQ(row.name, "Cash");
    EXPECT_EQ(row.value1, CompareModel::noRecordText()) << "never $0 for a month with no record";
    EXPECT_EQ(row.diff, "-");
    addRecord(2025, 11, {makeLog(cash, 2500)});
    // With one log present, its amount is shown, but the other side keeps the no-record text and
    // the difference stays a dash.
    model->setCompareLogs(model->nwLogWithYear(2025, 11), nullptr);
    row = model->categoryRow(true, 0);
    EXPECT_EQ(QStringList({row.value1, row.value2, row.diff}), (QStringList{"$2,500", CompareModel::noRecordText(), "-"}));
}

TEST_F(CompareFixture, DefaultMonthsAreTheTwoNewestRecordMonths)
{
    const QLX_CategoryPtr cash = addAsset("Cash");
    struct Case {
        // Year comes first here but month first in the expected pair, so {2025, 11} is matched by
        // 11, 2025.
        QList<QPair<int, int>> records; // year, month
        QDate today;
        CompareModel::MonthPair expected;
    } cases[] = {
        {{}, QDate(2026, 12, 3), {11, 2026, 12, 2026}},
        {{{2024, 3}, {2025, 11}, {2025, 2}}, QDate(2026, 12, 3), {2, 2025, 11, 2025}},
        // The newest records a year apart: both record months, none between.
        {{{2024, 6}, {2025, 6}}, QDate(2026, 12, 3), {6, 2024, 6, 2025}},
        {{{2025, 6}, {2025, 6}, {2024, 12}}, QDate(2026, 12, 3), {12, 2024, 6, 2025}},
        {{{2026, 1}}, QDate(2026, 12, 3), {12, 2025, 1, 2026}},
    };
    // With no records, the pair is today's month and the one before. A lone record is paired with
    // the month before it, so January 2026 gives December 2025. Insertion order does not matter,
    // and two records in one month count once.
    for (const Case &c : cases) {
        // The cases share one store, so records left from the previous case would change the
        // newest months.
        m_store->appData()->nwLogArray().clear();
        for (const auto &[year, month] : c.records)
            addRecord(year, month, {makeLog(cash, 10)});
        const CompareModel::MonthPair m = model->defaultMonths(c.today);
        EXPECT_EQ(QList<int>({m.month1, m.year1, m.month2, m.year2}),
                  QList<int>({c.expected.month1, c.expected.year1, c.expected.month2, c.expected.year2}));
    }
}

TEST_F(CompareFixture, SummaryOfTwoMonths)
{
    const QLX_CategoryPtr cash = addAsset("Cash");
    const QLX_CategoryPtr loan = addLiability("Loan");
    // Net worth is 0 - 1000 = -1000 in January and 500 - 1000 = -500 in February. The change of
    // 500 is divided by the size of the first value, 500 / 1000, giving a positive 50%.
    addRecord(2026, 1, {makeLog(cash, 0)}, {makeLog(loan, 1000)});
    addRecord(2026, 2, {makeLog(cash, 500)}, {makeLog(loan, 1000)});
    CompareModel::Summary s = model->summary(1, 2026, 2, 2026);
    EXPECT_EQ(s.nw1, "($1,000)");
    EXPECT_EQ(s.nw2, "($500)");
    EXPECT_EQ(s.nwd, "$500");
    EXPECT_EQ(s.nwp, " 50.00%"); // a rise from a debt is a rise
    EXPECT_EQ(s.ap, "  0.00%");  // against a first value of 0
    EXPECT_EQ(s.lp, "  0.00%");
    s = model->summary(2, 2026, 2, 2026);
    EXPECT_EQ(QStringList({s.ad, s.nwd, s.ap, s.nwp}), (QStringList{"$0", "$0", "  0.00%", "  0.00%"}));
}

TEST_F(CompareFixture, DetailedRowsAndTotals)
{
    const QLX_CategoryPtr cash = addAsset("Cash");
    const QLX_CategoryPtr house = addAsset("House");
    // Hiding a category does not take it out of the comparison: House still has a row and counts
    // in the total, 150 + 1000 = 1150.
    house->setIsHidden(true);
    addRecord(2025, 1, {makeLog(cash, 100)});
    addRecord(2026, 3, {makeLog(cash, 150), makeLog(house, 1000)});
    // The difference here is first log minus second, so the later month goes first: 1150 - 100 =
    // 1050. summary works the other way round, second month minus first.
    model->setCompareLogs(model->nwLogWithYear(2026, 3), model->nwLogWithYear(2025, 1));
    EXPECT_EQ(model->categoryCount(true), 2);
    // January 2025 has a record but no entry for House, so its second value is $0 and not the
    // no-record text.
    const CompareModel::CategoryRow hidden = model->categoryRow(true, 1);
    EXPECT_EQ(QStringList({hidden.name, hidden.value1, hidden.value2, hidden.diff}),
              (QStringList{"House", "$1,000", "$0", "$1,000"}));
    const CompareModel::Totals t = model->totals(true);
    EXPECT_EQ(QStringList({t.log1, t.log2, t.diff}), (QStringList{"$1,150", "$100", "$1,050"}));
    model->setCompareLogs(nullptr, model->nwLogWithYear(2025, 1));
    EXPECT_EQ(model->totals(true).log1, CompareModel::noRecordText());
    EXPECT_EQ(model->totals(true).diff, "-");
}

TEST(NationalStatisticsTest, ShippedFiguresAreTheTables)
{
    // Labels, averages and medians are matched by position. Entry 0 is the user's own bar, held as
    // 0 in the tables, so a figure added or removed in one list alone would shift the bars after
    // it.
    const QList<NationalStatistics::Group> &groups = NationalStatistics::groups();
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups[0].average, (QList<double>{0, 432365, 294255, 386058, 564653, 280094, 58544, 238104, 276121, 216654}));
    EXPECT_EQ(groups[0].median, (QList<double>{0, 65904, 107004, 181361, 227891, 97452, 20942, 110408, 101942, 35313}));
    EXPECT_EQ(groups[0].names.last(), "Germany");
    EXPECT_EQ(groups[1].labels, (QStringList{"You", "< 35", "35-44", "45-54", "55-64", "65-74", "> 75"}));
    EXPECT_EQ(groups[1].average, (QList<double>{0, 76200, 288700, 727500, 1167400, 1066000, 1067000}));
    EXPECT_EQ(groups[1].median, (QList<double>{0, 11100, 59800, 124200, 187300, 224100, 264800}));
    EXPECT_EQ(groups[2].labels, (QStringList{"You", "< 20", "20-40", "40-60", "60-80", "80-90", "90-100"}));
    EXPECT_EQ(groups[2].average, (QList<double>{0, 77500, 120500, 227800, 370700, 800500, 4526600}));
    EXPECT_EQ(groups[2].median, (QList<double>{0, 7000, 30000, 88600, 170600, 396500, 1629000}));
    EXPECT_EQ(groups[3].labels, (QStringList{"You", "No high school", "High school", "Some college", "College degree"}));
    EXPECT_EQ(groups[3].average, (QList<double>{0, 157200, 249600, 340600, 1511000}));
    EXPECT_EQ(groups[3].median, (QList<double>{0, 22800, 67100, 66100, 292100}));
}

TEST_F(CompareFixture, StatisticsAxesFollowTheRateButNotTheUsersBar)
{
    model->setMyCurrentNW(0.0);
    // Charts are numbered in pairs per group: chart / 2 picks the group, an even number shows
    // averages and an odd one medians. Chart 0 is therefore the country averages and chart 7 the
    // education medians.
    CompareModel::ChartAxes axes = model->axes(0);
    EXPECT_EQ(texts(axes.yLabels), (QStringList{"$100,000", "$200,000", "$300,000", "$400,000", "$500,000", "$600,000"}));
    // The factor is a float widened to double. A plain 1.2 differs by more than EXPECT_DOUBLE_EQ
    // allows.
    EXPECT_DOUBLE_EQ(axes.yRange.location, double(1.2f) * -50000);
    // The range reaches 1.2 times the highest average, 564653 * 1.2 = 677583.6, plus the 60000
    // below zero.
    EXPECT_NEAR(axes.yRange.length, 737583.6, 0.1);
    EXPECT_EQ(texts(axes.xLabels).mid(0, 2), (QStringList{"You", "US"}));
    EXPECT_EQ(texts(model->axes(4).yLabels), (QStringList{"$1,000,000", "$2,000,000", "$3,000,000", "$4,000,000"}));

    model->setMyCurrentNW(-20000);
    model->setExchangeRate(2.0);
    // The rate applies to the table figures only: the user's -20000 stays, while 432365 becomes
    // 864730.
    EXPECT_EQ(model->shownValue(0, 0), -20000);
    EXPECT_EQ(model->shownValue(0, 1), 864730);
    EXPECT_EQ(model->shownValue(7, 4), 584200);
    // The education group has bars 0 to 4, so bar 5 has no value.
    EXPECT_FALSE(model->shownValue(6, 5));
    // The user's bar below zero hangs from a labelled zero line, with a label on its side,
    // inside the range.
    const CompareModel::ChartAxes negative = model->axes(0);
    const QStringList labels = texts(negative.yLabels);
    EXPECT_TRUE(labels.contains("$0")) << labels.join(" ").toStdString();
    // Labels run upwards from the lowest, and negative amounts are written in parentheses.
    EXPECT_TRUE(labels.first().startsWith('(')) << labels.join(" ").toStdString();
    EXPECT_LE(labels.size(), 8);
    EXPECT_LT(negative.yRange.location, negative.yLabels.first().location);
    EXPECT_LT(negative.yRange.location, -20000);
}

TEST_F(CompareFixture, CaptionsAndTitles)
{
    // Bar 0 has its own caption on the country and age charts, but on the percentile chart it is
    // the usual prefix followed by "You".
    EXPECT_EQ(model->caption(0, 0), "Your Net Worth");
    EXPECT_EQ(model->caption(1, 4), "Switzerland");
    EXPECT_EQ(model->caption(2, 0), "Your Net Worth");
    EXPECT_EQ(model->caption(3, 1), "Age group: < 35 years");
    EXPECT_EQ(model->caption(4, 0), "Percentile of income: You");
    EXPECT_EQ(model->caption(7, 2), "High school");
    EXPECT_EQ(model->title(5), "Median family net worth by percentile of income");
    EXPECT_EQ(model->barCount(6), 5);
}

TEST(CompareRateTest, ATextThatIsNoRateIsRefused)
{
    EXPECT_EQ(CompareModel::parseRate("1.25"), 1.25);
    EXPECT_EQ(CompareModel::parseRate(" 2 "), 2.0);
    EXPECT_FALSE(CompareModel::parseRate("abc"));
    EXPECT_FALSE(CompareModel::parseRate("-1"));
    EXPECT_FALSE(CompareModel::parseRate(""));
    EXPECT_FALSE(CompareModel::parseRate("inf"));
}

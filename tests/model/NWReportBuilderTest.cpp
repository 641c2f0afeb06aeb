/*
 * Checks the monthly rows that NWReportBuilder makes for a type, a set of tags, one asset or one
 * liability. Each test builds a small archive with archive(), newest record first, asks for a
 * report over a period and compares it with rows made by row(). The type and tag reports sum
 * assets minus liabilities and give a row for each record in the period, while the category
 * reports follow the logs of one category. They also differ in what the oldest row and very small
 * previous amounts yield, so the same archive is often put through several reports.
 */
#include "model/DateUtilities.h"
#include "model/NWReportBuilder.h"

#include "QtPrinters.h"
#include "QueryTestArchive.h"

#include <gtest/gtest.h>

using namespace querytest;

namespace {

// Expected rows and period bounds both go through this one conversion, so a month means the same
// date in either place.
QDateTime month(int y, int m)
{
    return DateUtilities::dateWithYear(y, m);
}

// The percent is a fraction: 0.5 stands for 50 %. The defaults of 0 describe a row without a
// change, such as the oldest one.
NWReportRecord row(int y, int m, double amount, double change = 0, double percent = 0)
{
    NWReportRecord r;
    r.recordDate = month(y, m);
    r.amount = amount;
    r.changeAmount = change;
    r.changePercent = percent;
    return r;
}

// Asset A (type T, tag g) and liability L (type T, tag g), newest first.
QLX_ModelPtr archive(std::initializer_list<QLX_NWLogPtr> records)
{
    auto m = emptyArchive();
    m->assetscat() = {category("A", "Shares", {"g"}, QString("T"))};
    m->liabilitycat() = {category("L", "Loan", {"g"}, QString("T"))};
    m->tags() = {tag("g", "Group")};
    m->types() = {type("T", "Type")};
    m->nwLogArray() = records;
    return m;
}

void printTo(const QList<NWReportRecord> &rows, std::ostream *os)
{
    for (const auto &r : rows)
        *os << r.recordDate.toString("yyyy-MM").toStdString() << " " << r.amount << " " << r.changeAmount
            << " " << r.changePercent << "; ";
}

} // namespace

// GoogleTest finds PrintTo by argument-dependent lookup, which does not look into an unnamed
// namespace. This overload must therefore stay outside it; the printing itself is done by the
// helper above. Without it, failed comparisons would not show the rows in this form.
void PrintTo(const QList<NWReportRecord> &rows, std::ostream *os)
{
    printTo(rows, os);
}

TEST(NWReportBuilder, OldestRowOfThePeriodHasNoChangeInSumReportsButHasOneInCategoryReports)
{
    // February lies just before the period asked for below. The sum reports ignore it, while the
    // category report uses it as the previous amount: 150 − 100 = 50, and 50 / 100 = 0.5.
    const auto m = archive({record(2023, 3, {{"A", 150}}), record(2023, 2, {{"A", 100}})});
    const NWReportBuilder b(m.get());
    const QList<NWReportRecord> noChange = {row(2023, 3, 150)};
    EXPECT_EQ(b.getTypeReportRecords(QString("T"), month(2023, 3), month(2023, 3)), noChange);
    EXPECT_EQ(b.getTaggedRecords({"g"}, month(2023, 3), month(2023, 3)), noChange);
    EXPECT_EQ(b.getAssetReportRecords(QString("A"), month(2023, 3), month(2023, 3)),
              QList<NWReportRecord>({row(2023, 3, 150, 50, 0.5)}));
}

TEST(NWReportBuilder, PreviousAmountOfExactlyOneTenthGivesNoFraction)
{
    // A and L share the type and the tag, so February sums to 5 − 2 = 3 and January to 0.1 − 0.1 =
    // 0. Seen alone, each category has a previous amount of exactly 0.1.
    const auto m = archive({record(2023, 2, {{"A", 5}}, {{"L", 2}}), record(2023, 1, {{"A", 0.1}}, {{"L", 0.1}})});
    const NWReportBuilder b(m.get());
    // The type and tag reports see previous amounts of 0 (0.1 − 0.1): no change at all.
    EXPECT_EQ(b.getTypeReportRecords(QString("T"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 2, 3), row(2023, 1, 0)}));
    // The category reports set the change and leave the fraction at 0.
    EXPECT_EQ(b.getAssetReportRecords(QString("A"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 2, 5, 4.9, 0), row(2023, 1, 0.1)}));
    EXPECT_EQ(b.getLiabilityReportRecords(QString("L"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 2, 2, 1.9, 0), row(2023, 1, 0.1)}));

    // Exactly 0.1 as the type's own previous amount: still no change.
    const auto m2 = archive({record(2023, 2, {{"A", 5}}), record(2023, 1, {{"A", 0.1}})});
    // The asset report above sets a change of 4.9 for the same figures, whereas the type report
    // leaves both the change and the fraction at 0.
    EXPECT_EQ(NWReportBuilder(m2.get()).getTypeReportRecords(QString("T"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 2, 5), row(2023, 1, 0.1)}));
    const auto m3 = archive({record(2023, 2, {{"A", 5}}), record(2023, 1, {{"A", 0.10000001}})});
    // Just above 0.1 the fraction is worked out, here about 49.
    EXPECT_DOUBLE_EQ(NWReportBuilder(m3.get()).getTypeReportRecords(QString("T"), std::nullopt, std::nullopt)[0].changePercent,
                     (5 - 0.10000001) / 0.10000001);
}

TEST(NWReportBuilder, TheFractionOfANegativePreviousAmountFollowsTheSignOfTheChange)
{
    // A debt of 200 shrinking to 100 is a rise: +100 over the size of the older amount.
    const auto m = archive({record(2023, 5, {}, {{"L", 100}}), record(2023, 4, {}, {{"L", 200}})});
    const NWReportBuilder b(m.get());
    // The change is −100 − (−200) = 100. Dividing by the size, 200, gives 0.5; dividing by −200
    // would turn the rise into a fall.
    EXPECT_EQ(b.getTypeReportRecords(QString("T"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 5, -100, 100, 0.5), row(2023, 4, -200)}));
    EXPECT_EQ(b.getTaggedRecords({"g"}, std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 5, -100, 100, 0.5), row(2023, 4, -200)}));
    // The liability report shows the liability's own (positive) value.
    EXPECT_EQ(b.getLiabilityReportRecords(QString("L"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 5, 100, -100, -0.5), row(2023, 4, 200)}));
}

TEST(NWReportBuilder, AMonthWithoutALogIsSkippedByTheCategoryReportOnly)
{
    const auto m = archive({record(2023, 5, {{"A", 500}}), record(2023, 4, {}, {{"L", 10}}),
                            record(2023, 3, {{"A", 250}})});
    const NWReportBuilder b(m.get());
    // April has no log of A, so May is compared directly with March: (500 − 250) / 250 = 1.
    EXPECT_EQ(b.getAssetReportRecords(QString("A"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 5, 500, 250, 1), row(2023, 3, 250)}));
    // April counts here with −10 from the loan. May becomes 500 − (−10) = 510 and 510 / 10 = 51;
    // April becomes −10 − 250 = −260, over 250.
    EXPECT_EQ(b.getTypeReportRecords(QString("T"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 5, 500, 510, 51), row(2023, 4, -10, -260, -260.0 / 250),
                                     row(2023, 3, 250)}));
}

TEST(NWReportBuilder, PeriodBoundsAreInclusiveAndReversedPeriodsAreEmpty)
{
    const auto m = archive({record(2023, 6, {{"A", 6}}), record(2023, 5, {{"A", 5}}), record(2023, 4, {{"A", 4}}),
                            record(2023, 3, {{"A", 3}})});
    const NWReportBuilder b(m.get());
    // The newer end of the period comes first and the older end second.
    const auto type = b.getTypeReportRecords(QString("T"), month(2023, 5), month(2023, 4));
    ASSERT_EQ(type.size(), 2);
    EXPECT_EQ(type[0], row(2023, 5, 5, 1, 0.25));
    // March holds a 3, but it is outside the period, so April is the oldest row and has no change.
    EXPECT_EQ(type[1], row(2023, 4, 4));

    // With the older month given first the period is reversed, and the result is an empty list,
    // not a swapped period.
    EXPECT_TRUE(b.getTypeReportRecords(QString("T"), month(2023, 4), month(2023, 5)).isEmpty());
    EXPECT_TRUE(b.getTaggedRecords({"g"}, month(2023, 4), month(2023, 5)).isEmpty());
    EXPECT_TRUE(b.getAssetReportRecords(QString("A"), month(2023, 4), month(2023, 5)).isEmpty());

    // Either end absent: every month.
    EXPECT_EQ(b.getTypeReportRecords(QString("T"), month(2023, 4), std::nullopt).size(), 4);
    // One bound alone does not limit the report: all four months come back, including those beyond
    // it.
    EXPECT_EQ(b.getAssetReportRecords(QString("A"), std::nullopt, month(2023, 4)).size(), 4);
}

TEST(NWReportBuilder, AbsentSelectionsGiveZeroRowsOrNone)
{
    const auto m = archive({record(2023, 2, {{"A", 5}}), record(2023, 1, {{"A", 3}})});
    const NWReportBuilder b(m.get());
    const QList<NWReportRecord> zeros = {row(2023, 2, 0), row(2023, 1, 0)};
    // A type that matches no category still gets a row of 0 for each record, and so do an absent
    // type and an empty tag list.
    EXPECT_EQ(b.getTypeReportRecords(QString("nobody's"), std::nullopt, std::nullopt), zeros);
    EXPECT_EQ(b.getTypeReportRecords(std::nullopt, std::nullopt, std::nullopt), zeros);
    EXPECT_EQ(b.getTaggedRecords({}, std::nullopt, std::nullopt), zeros);
    // A category report builds rows from logs, so an ID without logs has none.
    EXPECT_TRUE(b.getAssetReportRecords(QString("missing"), std::nullopt, std::nullopt).isEmpty());
    EXPECT_TRUE(NWReportBuilder(static_cast<const QLX_Model *>(nullptr))
                    .getTypeReportRecords(QString("T"), std::nullopt, std::nullopt)
                    .isEmpty());
}

TEST(NWReportBuilder, TagReportCountsALogWhoseIdIsTaggedOnTheOtherSide)
{
    // The tag test looks an ID up on both sides: an asset log naming the tagged liability counts.
    auto m = archive({record(2023, 1, {{"L", 7}})});
    // With A's tag removed, only the liability L bears g, and any amount in the tag report must
    // come through it.
    m->assetscat()[0]->clearTags();
    // The log sits on the asset side, so its 7 is added and not subtracted, even though the tagged
    // category is a liability.
    EXPECT_EQ(NWReportBuilder(m.get()).getTaggedRecords({"g"}, std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 1, 7)}));
    // The type report looks an asset log up among the assets only, finds no L there and leaves the
    // row at 0.
    EXPECT_EQ(NWReportBuilder(m.get()).getTypeReportRecords(QString("T"), std::nullopt, std::nullopt),
              QList<NWReportRecord>({row(2023, 1, 0)}));
}

/*
 * Exercises NWChartLog, some plain holder types and the NWQueries look-ups against small archives
 * built in memory. Most tests fill a model through the querytest helpers, newest record first,
 * wrap its raw pointer in NWQueries and compare the results with points made by point(). The
 * expected numbers therefore follow from the few log values set in each test or in threeMonths().
 * NWQueries reads the model when it is asked, so the model must outlive it, and edits made after
 * its construction show up in later results.
 */
#include "model/ChangesItem.h"
#include "model/EntryCategoryValue.h"
#include "model/NWAnnualLog.h"
#include "model/NWChartLog.h"
#include "model/NWQueries.h"
#include "model/QLX_CategoryEx.h"

#include "QtPrinters.h"
#include "QueryTestArchive.h"

#include <gtest/gtest.h>

using namespace querytest;

namespace {

// The last three arguments are all doubles, so a swapped order would compile unnoticed: assets,
// liabilities, then net worth. The net worth is passed and not computed, because points for a
// single category carry a value there with both sides at 0.
NWChartLog point(int year, int month, double assets, double liabilities, double nw)
{
    NWChartLog p;
    p.year = year;
    p.month = month;
    p.assets = assets;
    p.liabilities = liabilities;
    p.nw = nw;
    return p;
}

// Three months, newest first, with assets A1 (tagged t1, type house), A2 (tagged t2, no
// type) and liability L1 (tagged t1, type house).
QLX_ModelPtr threeMonths()
{
    auto m = emptyArchive();
    m->assetscat() = {category("A1", "Flat", {"t1"}, QString("house")), category("A2", "Bank", {"t2"})};
    m->liabilitycat() = {category("L1", "Mortgage", {"t1"}, QString("house"))};
    m->tags() = {tag("t1", "Home"), tag("t2", "Cash")};
    m->types() = {type("house", "Real estate")};
    // The order matters: tests index this list with [0] for March and expect the sorted series to
    // start there. A2 has a log of 0 in January, which is different from having no log.
    m->nwLogArray() = {
        record(2023, 3, {{"A1", 300}, {"A2", 30}}, {{"L1", 100}}),
        record(2023, 2, {{"A1", 200}, {"A2", 20}}, {{"L1", 110}}),
        record(2023, 1, {{"A1", 100}, {"A2", 0}}, {{"L1", 120}}),
    };
    return m;
}

} // namespace

TEST(NWChartLog, MadeFromARecordTakesNetWorthAsAssetsMinusLiabilities)
{
    auto r = record(2024, 5);
    r->setAssets(1000.5);
    r->setLiabilities(200.25);
    r->setNw(12345); // disagrees; not read
    // 1000.5 − 200.25 = 800.25, and these values are exact in binary, so plain equality works. Had
    // the stored 12345 been used, the last field would differ.
    EXPECT_EQ(NWChartLog::withNWLog(*r), point(2024, 5, 1000.5, 200.25, 800.25));
}

TEST(NWChartLog, AssetAndLiabilityLogsGiveEqualPointsWithTheValueInNetWorth)
{
    const auto l = log(QString("X"), 42.5, 2022, 11);
    EXPECT_EQ(NWChartLog::withAssetLog(*l), point(2022, 11, 0, 0, 42.5));
    // A liability is not negated here: 42.5 stays 42.5 in net worth. The sign is applied only
    // where both sides are summed, as in the type and tag series.
    EXPECT_EQ(NWChartLog::withLiabilityLog(*l), NWChartLog::withAssetLog(*l));
    EXPECT_FALSE(NWChartLog::withAssetLog(*l).isTrendPoint);
}

TEST(NWChartLog, AbsentYearMonthAndValuesReadAsZero)
{
    QLX_NWLog emptyRecord;
    EXPECT_EQ(NWChartLog::withNWLog(emptyRecord), NWChartLog());
    QLX_CategoryLog emptyLog;
    EXPECT_EQ(NWChartLog::withAssetLog(emptyLog), NWChartLog());
}

TEST(RecordTypes, PlainHoldersStartAtZeroAndKeepWhatTheyAreGiven)
{
    EXPECT_EQ(ChangesItem(), (ChangesItem{0, 0, 0, 0, 0, 0}));
    const NWAnnualLog bar;
    EXPECT_FALSE(bar.isTrendPoint);
    EXPECT_FALSE(bar.date.has_value());
    EXPECT_FALSE(bar.note.has_value());

    // The figures belong together, 1000.0 × 1.2345 = 1234.5, but each is passed in separately and
    // checked as given.
    const EntryCategoryValue row("Car", 1234.5, true, "C1", true, "USD", 1000.0, 1.2345);
    EXPECT_EQ(row.categoryName, QString("Car"));
    EXPECT_EQ(row.categoryID, QString("C1"));
    EXPECT_EQ(row.categoryValue, 1234.5);
    EXPECT_TRUE(row.prePopulated);
    EXPECT_TRUE(row.isForeignCurrency);
    EXPECT_EQ(row.currencyName, QString("USD"));
    EXPECT_EQ(row.foreignValue, 1000.0);
    EXPECT_EQ(row.exchangeRate, 1.2345);

    // The row shares the category: an edit through it is an edit of the archive.
    auto shown = category("A", "Before");
    QLX_CategoryEx ex(shown, true);
    ex.category->setCategoryName(QString("After"));
    EXPECT_EQ(shown->categoryName(), QString("After"));
    EXPECT_TRUE(ex.isAsset);
}

TEST(NWQueries, WithoutRecordsOrArchiveEverythingIsEmptyOrZero)
{
    const auto m = emptyArchive();
    m->assetscat() = {category("A", "a", {"t"}, QString("ty"))};
    // Both cases must take the same path: a model with a matching category but no records, and no
    // model at all. The cast gives the null the type of a model pointer, as m.get() has in the
    // first case.
    for (const NWQueries &q : {NWQueries(m.get()), NWQueries(static_cast<const QLX_Model *>(nullptr))}) {
        EXPECT_TRUE(q.recordsForAssetCategoryLogs(QString("A"), true).isEmpty());
        EXPECT_TRUE(q.arrayOfAssetLogsFor(QString("A")).isEmpty());
        EXPECT_TRUE(q.arrayOfSortedLiabilityLogsFor(QString("A")).isEmpty());
        EXPECT_TRUE(q.arrayOfTypeCategoryLogs(QString("ty")).isEmpty());
        EXPECT_TRUE(q.arrayOfTaggedCategoryLogs({"t"}).isEmpty());
        EXPECT_EQ(q.getValueForType(QString("ty")), 0.0);
        EXPECT_EQ(q.getValueForTag(QString("t")), 0.0);
        EXPECT_EQ(q.getTagNames({"t"}), QString("()"));
    }
}

TEST(NWQueries, HistoryWithoutZeroValuesDropsMagnitudesUpTo1e5)
{
    auto m = emptyArchive();
    // The values straddle the limit on both sides of zero. A magnitude of exactly 0.00001 still
    // counts as zero, and 0.00002 is the first one here to be kept, whatever its sign.
    const double values[] = {0.000005, -0.00001, 0.00001, 0.00002, -0.00002};
    for (int i = 0; i < 5; ++i)
        m->nwLogArray().append(record(2023, 12 - i, {{"A", values[i]}}));
    // A log without a value is a case of its own: the filtered history drops it, the full one
    // keeps it. January comes after the months 12 to 8 added by the loop, so the list stays newest
    // first.
    auto noValue = record(2023, 1);
    noValue->assetLogs().append(log(QString("A"), std::nullopt));
    m->nwLogArray().append(noValue);

    const NWQueries q(m.get());
    const auto kept = q.recordsForAssetCategoryLogs(QString("A"), false);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(*kept[0]->value(), 0.00002);
    EXPECT_EQ(*kept[1]->value(), -0.00002);
    // Five logs with values plus the one without make 6.
    EXPECT_EQ(q.recordsForAssetCategoryLogs(QString("A"), true).size(), 6);
}

TEST(NWQueries, HistoryHandsOutTheModelsOwnFirstLogOfEachRecordOnItsOwnSide)
{
    auto m = emptyArchive();
    // The same ID is used twice among the assets and once among the liabilities, so a result shows
    // both which duplicate was taken and which side was searched.
    auto r = record(2023, 5, {{"A", 1}, {"A", 2}}, {{"A", 3}});
    m->nwLogArray() = {r, record(2023, 4, {}, {{"A", 4}})};
    const NWQueries q(m.get());

    const auto assets = q.recordsForAssetCategoryLogs(QString("A"), true);
    ASSERT_EQ(assets.size(), 1);
    // Compares addresses, not values: the history returns the model's own log object, so changing
    // a returned log changes the archive.
    EXPECT_EQ(assets[0].get(), r->assetLogs()[0].get());
    const auto liabilities = q.recordsForLiabilityCategoryLogs(QString("A"), true);
    // May gives 3 and April gives 4. April has no asset log of A, which is why the asset history
    // above has one entry and not two.
    ASSERT_EQ(liabilities.size(), 2);
    EXPECT_EQ(*liabilities[0]->value(), 3);
    EXPECT_EQ(*liabilities[1]->value(), 4);
    EXPECT_TRUE(q.recordsForAssetCategoryLogs(std::nullopt, true).isEmpty());
}

TEST(NWQueries, CategoryAddedLaterHasZeroLogsThatOnlyTheFullHistoryKeeps)
{
    auto m = threeMonths();
    // Gives each record a zero log carrying that record's own year and month, as if the category
    // had been added after the months were recorded.
    for (auto &r : m->nwLogArray())
        r->assetLogs().append(log(QString("NEW"), 0.0, int(*r->year()), int(*r->month())));
    const NWQueries q(m.get());
    EXPECT_EQ(q.recordsForAssetCategoryLogs(QString("NEW"), true).size(), 3);
    EXPECT_TRUE(q.recordsForAssetCategoryLogs(QString("NEW"), false).isEmpty());
}

TEST(NWQueries, CategorySeriesComeOldestFirstOrNewestFirst)
{
    const auto m = threeMonths();
    const NWQueries q(m.get());
    const QList<NWChartLog> oldestFirst = {point(2023, 1, 0, 0, 100), point(2023, 2, 0, 0, 200),
                                           point(2023, 3, 0, 0, 300)};
    EXPECT_EQ(q.arrayOfAssetLogsFor(QString("A1")), oldestFirst);
    // Reverses the expected list, so both orders are checked against the same points.
    QList<NWChartLog> newestFirst(oldestFirst.crbegin(), oldestFirst.crend());
    EXPECT_EQ(q.arrayOfSortedAssetLogsFor(QString("A1")), newestFirst);

    // A liability's value is carried in nw, with assets and liabilities 0.
    EXPECT_EQ(q.arrayOfLiabilityLogsFor(QString("L1")),
              QList<NWChartLog>({point(2023, 1, 0, 0, 120), point(2023, 2, 0, 0, 110), point(2023, 3, 0, 0, 100)}));

    // A record without a log of the category has no point.
    m->nwLogArray()[1]->assetLogs().removeFirst();
    // February's first asset log, A1, is gone, leaving March and January. The query object was
    // made before the removal and still sees it.
    EXPECT_EQ(q.arrayOfSortedAssetLogsFor(QString("A1")).size(), 2);
}

TEST(NWQueries, TypeSeriesSumsOnlyLogsWhoseOwnSideCategoryBearsTheType)
{
    auto m = threeMonths();
    // An orphan log and an asset log naming the liability's ID count for no type.
    m->nwLogArray()[0]->assetLogs().append(log(QString("GONE"), 1000));
    // L1 bears the type, but only as a liability. An asset log is looked up among the asset
    // categories, so the 5000 is left out.
    m->nwLogArray()[0]->assetLogs().append(log(QString("L1"), 5000));
    const NWQueries q(m.get());
    // Each net worth is the A1 value minus the L1 value: 100 − 120 = −20, 200 − 110 = 90 and 300 −
    // 100 = 200. A2 has no type and adds nothing.
    EXPECT_EQ(q.arrayOfTypeCategoryLogs(QString("house")),
              QList<NWChartLog>({point(2023, 1, 100, 120, -20), point(2023, 2, 200, 110, 90),
                                 point(2023, 3, 300, 100, 200)}));
    // The single value is the net worth of the newest record, here March.
    EXPECT_EQ(q.getValueForType(QString("house")), 200.0);
    // An absent or unknown type gives a zero point per record.
    const auto none = q.arrayOfTypeCategoryLogs(std::nullopt);
    ASSERT_EQ(none.size(), 3);
    // The series runs oldest first, so index 2 is March.
    EXPECT_EQ(none[2], point(2023, 3, 0, 0, 0));
    EXPECT_EQ(q.getValueForType(std::nullopt), 0.0);
}

TEST(NWQueries, TypeFollowsTheFirstCategoryOfAnId)
{
    auto m = threeMonths();
    // A later duplicate of A2 bearing the type is not the one the look-up finds.
    m->assetscat().append(category("A2", "Duplicate", {}, QString("house")));
    EXPECT_EQ(NWQueries(m.get()).getValueForType(QString("house")), 200.0);
    // Placed in front, the duplicate is now the one found for A2, and March becomes 300 + 30 − 100
    // = 230.
    m->assetscat().prepend(category("A2", "First", {}, QString("house")));
    EXPECT_EQ(NWQueries(m.get()).getValueForType(QString("house")), 230.0);
}

TEST(NWQueries, TagSeriesCountsACategoryOnceAndMatchesEachSideSeparately)
{
    auto m = threeMonths();
    m->assetscat()[1]->tags() = {"t2", "t1"}; // carries a selected and an unselected tag
    m->assetscat()[0]->setIsHidden(true);     // hidden categories count
    const NWQueries q(m.get());
    // A1 and A2 now both bear t1. March is 300 + 30 − 100 = 230; A2's 30 is added once although it
    // has two tags.
    EXPECT_EQ(q.arrayOfTaggedCategoryLogs({"t1"}),
              QList<NWChartLog>({point(2023, 1, 100, 120, -20), point(2023, 2, 220, 110, 110),
                                 point(2023, 3, 330, 100, 230)}));
    EXPECT_EQ(q.arrayOfTaggedCategoryLogs({}),
              QList<NWChartLog>({point(2023, 1, 0, 0, 0), point(2023, 2, 0, 0, 0), point(2023, 3, 0, 0, 0)}));
    EXPECT_EQ(q.getValueForTag(QString("t1")), 230.0);
    // Only A2 bears t2, so the value is its March log of 30 with no liability to subtract.
    EXPECT_EQ(q.getValueForTag(QString("t2")), 30.0);
    EXPECT_EQ(q.getValueForTag(std::nullopt), 0.0);
}

TEST(NWQueries, IsCategoryTaggedTestsEveryCategoryOfTheIdOnBothSides)
{
    auto m = threeMonths();
    // Unlike the type look-up, which stops at the first category of an ID, the tag test goes on to
    // this second A1.
    m->assetscat().append(category("A1", "Second A1", {"t9"}));
    const NWQueries q(m.get());
    EXPECT_TRUE(q.isCategoryTagged(QString("A1"), {"t9"}));
    // One match among the given tags is enough, and L1 is found on the liability side.
    EXPECT_TRUE(q.isCategoryTagged(QString("L1"), {"x", "t1"}));
    EXPECT_FALSE(q.isCategoryTagged(QString("A2"), {"t1"}));
    EXPECT_FALSE(q.isCategoryTagged(QString("A1"), {}));
    EXPECT_FALSE(q.isCategoryTagged(std::nullopt, {"t1"}));
}

TEST(NWQueries, TagNamesFollowTheTagListOrder)
{
    auto m = emptyArchive();
    m->tags() = {tag("a", "A"), tag("b", "B"), tag("c", "C")};
    const NWQueries q(m.get());
    EXPECT_EQ(q.getTagNames({"b", "a"}), QString("(A,B)"));
    EXPECT_EQ(q.getTagNames({}), QString("()"));
    // An unknown ID adds no name, while an ID given twice adds its name twice.
    EXPECT_EQ(q.getTagNames({"c", "zzz", "c"}), QString("(C,C)"));
    m->tags().prepend(tag("e", ""));
    EXPECT_EQ(q.getTagNames({"e", "b"}), QString("(B)"));
}

// The store's construction, record order, and its operations on records, categories, tags
// and types with their cascades.
#include "NWDataFixture.h"

#include "model/QLX_CategoryLog.h"
#include "StoreWaits.h"

#include <QUuid>
#include <functional>

namespace {

// Three months stored out of order; asset "A1" (cash) and liabilities "L1" (loan) and
// "L2" (card, logged only in March). Tag "T1" sits twice on A1 and once on L1; type "Y1" on
// A1 and L2.
const QByteArray kArchive = R"({
  "version": "2.0", "base_currency": "USD", "net_worth_goal": 5000, "update_ts": "x",
  "a_cat": [{"ID": "A1", "name": "Cash", "tags": ["T1", "T2", "T1"], "type_id": "Y1"},
            {"ID": "A2", "name": "Stocks", "tags": null}],
  "l_cat": [{"ID": "L1", "name": "Loan", "tags": ["T1"]},
            {"ID": "L2", "name": "Card", "type_id": "Y1"}],
  "nw_logs": [
    {"year": 2023, "month": 1, "assets": 1000, "liabilities": 300, "nw": 700,
     "a_logs": [{"cat": "A1", "year": 2023, "month": 1, "value": 1000}],
     "l_logs": [{"cat": "L1", "year": 2023, "month": 1, "value": 300}]},
    {"year": 2023, "month": 3, "assets": 1200, "liabilities": 900, "nw": 300,
     "a_logs": [{"cat": "A1", "year": 2023, "month": 3, "value": 1200}],
     "l_logs": [{"cat": "L1", "year": 2023, "month": 3, "value": 400},
                {"cat": "L2", "year": 2023, "month": 3, "value": 500}]},
    {"year": 2023, "month": 2, "assets": 1100, "liabilities": 350, "nw": 750,
     "a_logs": [{"cat": "A1", "year": 2023, "month": 2, "value": 600},
                {"cat": "A1", "year": 2023, "month": 2, "value": 500}],
     "l_logs": [{"cat": "L1", "year": 2023, "month": 2, "value": 350}]}],
  "tags": [{"ID": "T1", "name": "Home", "hexColorString": "BLUE"},
           {"ID": "T2", "name": "Work", "hexColorString": "RED"}],
  "types": [{"ID": "Y1", "name": "Everyday"}]
})";

// The months in list order, so a whole ordering can be compared in one expectation. An absent
// month shows as 0, which no record of the sample archive has.
QList<int> monthsOf(const QList<QLX_NWLogPtr> &records)
{
    QList<int> months;
    for (const auto &record : records)
        months.append(int(record->month().value_or(0)));
    return months;
}

} // namespace

// Adds nothing to the fixture; it gives the plain tests a suite name apart from the parameterised
// cascade suite below.
class NWDataCore : public NWDataFixture {};

TEST_F(NWDataCore, ConstructionFillsTheFixedTablesAndReadsTheTagFilter)
{
    // SetUp has already built a store, so the filter is written first and a second store is made
    // to read it. T9 has no tag behind it and is still returned: the filter is not checked against
    // an archive.
    m_preferences->setValue("NWFilterIDArrayKey", QStringList{"T1", "T9"});
    makeStore();
    EXPECT_EQ(store().selectedTagIDs(), (QStringList{"T1", "T9"}));
    EXPECT_EQ(store().startDate().date(), QDate(1900, 1, 1));
    EXPECT_EQ(store().appData(), nullptr);
    EXPECT_TRUE(store().chartNwLogArray().isEmpty());
    // One more than the 43 rates a loaded dollar base gives, because the base itself has no row in
    // the rate table. That table is still empty here, as no base is known before a load.
    EXPECT_EQ(store().supportedCurrencies().size(), 44);
    EXPECT_TRUE(store().exchangeRates().isEmpty());

    const auto &colors = store().tagColors();
    EXPECT_EQ(colors.size(), 24);
    // QColor keeps its channels as integers, so the expected colour goes through the same fromRgbF
    // conversion instead of being compared as fractions.
    EXPECT_EQ(colors.value("BLUE"), QColor::fromRgbF(0.29f, 0.75f, 0.97f));
    EXPECT_EQ(colors.value("PINK_TEXT"), QColor(Qt::black));
    EXPECT_EQ(colors.value("WHITE_TEXT"), QColor::fromRgbF(0.56f, 0.56f, 0.57f));
}

TEST_F(NWDataCore, SharedStoreCanBeReplacedAndRestored)
{
    // Taken before anything is installed, so the addresses compared below tell the application's
    // own store from the fixture's.
    NWData &application = NWData::shared();
    NWData::setShared(&store());
    EXPECT_EQ(&NWData::shared(), &store());
    NWData::setShared(nullptr);
    EXPECT_EQ(&NWData::shared(), &application);

    // A store that goes away does not stay installed.
    NWData::setShared(&store());
    // Destroys the store while it is still installed. shared() must then return to the
    // application's store, or it would hand out a reference to a dead object. The reset in
    // TearDown finds an empty pointer, which is harmless.
    m_store.reset();
    EXPECT_EQ(&NWData::shared(), &application);
}

TEST_F(NWDataCore, IdentifiersAreNewCanonicalUuids)
{
    const QString first = NWData::GetUUID();
    // 32 hexadecimal digits and 4 hyphens make 36 characters; the form with braces would have 38.
    EXPECT_EQ(first.size(), 36);
    EXPECT_FALSE(QUuid::fromString(first).isNull());
    EXPECT_NE(NWData::GetUUID(), first);
}

TEST_F(NWDataCore, LoadSortsBothRecordOrdersAndMakesTagListsEditable)
{
    ASSERT_EQ(loadFile(kArchive), "");
    const auto &model = *store().appData();
    // The file holds January, March, February. The model's list runs newest first and the chart's
    // list oldest first.
    EXPECT_EQ(monthsOf(model.nwLogArray()), (QList<int>{3, 2, 1}));
    EXPECT_EQ(monthsOf(store().chartNwLogArray()), (QList<int>{1, 2, 3}));
    EXPECT_EQ(model.currentLog()->month(), 3.0);
    // Compares pointers, not values: both lists share the same record objects, so an edit made
    // through one is seen through the other.
    EXPECT_EQ(store().chartNwLogArray().first(), model.nwLogArray().last());
    // A2 has a null tag list and L2 has none at all in the file; after the load both have a list
    // that can be appended to.
    EXPECT_TRUE(store().getAsset("A2")->hasTags());
    EXPECT_TRUE(store().getLiability("L2")->hasTags());
    EXPECT_EQ(postedCount("dataReFetched"), 1);
    EXPECT_EQ(m_preferences->doubleValue("nwGoalAmount"), 5000.0);
}

TEST_F(NWDataCore, AnOlderRecordFindsItsPlaceAtTheNextSave)
{
    // A new record goes to the end of the model's list, and its year and month are set only
    // afterwards, so its place cannot be known when it is inserted.
    ASSERT_EQ(loadFile(kArchive), "");
    const QLX_NWLogPtr added = store().insertNewNWLog();
    added->setYear(2022);
    added->setMonth(12);
    EXPECT_EQ(store().appData()->nwLogArray().last(), added);
    // December 2022 is older than the whole archive, so after the save it stands first in the
    // chart's order and last in the model's, while March 2023 stays the current record.
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    EXPECT_EQ(store().appData()->currentLog()->month(), 3.0);
    EXPECT_EQ(store().chartNwLogArray().first(), added);
    EXPECT_EQ(store().appData()->nwLogArray().last(), added);
}

TEST_F(NWDataCore, RecordsOfAMonthAreFoundByTheirIntegerYearAndMonth)
{
    ASSERT_EQ(loadFile(kArchive), "");
    EXPECT_TRUE(store().haveNWLogWithYear(2023, 2));
    EXPECT_FALSE(store().haveNWLogWithYear(2023, 4));
    // The month alone is no match: February exists, but only in 2023.
    EXPECT_FALSE(store().haveNWLogWithYear(2022, 2));
    store().insertNewNWLog()->setYear(2024.0);
    // Reaches the record inserted on the line before through the end of the list, which works
    // because no save has sorted the list in between.
    store().appData()->nwLogArray().last()->setMonth(5.0);
    EXPECT_TRUE(store().haveNWLogWithYear(2024, 5));
}

TEST_F(NWDataCore, DeletingARecordRemovesThatRecordOnlyNotItsEqualTwin)
{
    ASSERT_EQ(loadFile(kArchive), "");
    // A restored file can hold two records with the same values.
    const QLX_NWLogPtr original = store().appData()->currentLog();
    // A separate object with the same values, so only its identity tells it from the original.
    const QLX_NWLogPtr twin = original->copyAs<QLX_NWLog>();
    ASSERT_TRUE(original->isEqual(*twin));
    store().appData()->nwLogArray().append(twin);
    ASSERT_EQ(testsupport::saveAndWait(store()), "");
    ASSERT_EQ(store().appData()->nwLogArray().size(), 4);

    EXPECT_TRUE(store().deleteNWLog(twin));
    EXPECT_EQ(store().appData()->nwLogArray().size(), 3);
    // The list holds shared pointers, so contains() looks for this very object. A comparison by
    // value could not show which of the two was removed.
    EXPECT_TRUE(store().appData()->nwLogArray().contains(original));
    EXPECT_FALSE(store().chartNwLogArray().contains(twin));
    EXPECT_TRUE(store().chartNwLogArray().contains(original));
    // A record that is no longer listed is reported with false, and the original with equal values
    // is not taken in its place.
    EXPECT_FALSE(store().deleteNWLog(twin));
}

// One change to the sample archive, and the totals (assets, liabilities, net worth) of
// January, February and March afterwards.
struct CascadeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    std::function<void(NWData &)> change;
    // One row for each month, oldest first like the chart's list, with the columns in the order
    // assets, liabilities, net worth.
    double totals[3][3];
};

class NWDataCascades : public NWDataFixture, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(NWDataCascades, RecordTotalsFollow)
{
    ASSERT_EQ(loadFile(kArchive), "");
    // Nothing is saved afterwards, so the totals must be right as soon as the change returns.
    GetParam().change(store());
    const auto &oldestFirst = store().chartNwLogArray();
    ASSERT_EQ(oldestFirst.size(), 3);
    for (int month = 0; month < 3; ++month) {
        const auto &record = *oldestFirst[month];
        // An absent total reads as -1, a value that no row of the table expects, so it cannot pass
        // for a real one.
        EXPECT_DOUBLE_EQ(record.assets().value_or(-1), GetParam().totals[month][0]) << "month " << month + 1;
        EXPECT_DOUBLE_EQ(record.liabilities().value_or(-1), GetParam().totals[month][1]) << "month " << month + 1;
        EXPECT_DOUBLE_EQ(record.nw().value_or(-1), GetParam().totals[month][2]) << "month " << month + 1;
    }
}

// Each expected row is the archive's total less the logs that go. Without Card, March has 900 -
// 500 = 400 in liabilities and 1200 - 400 = 800 net. Without Cash, February has 1100 - 600 - 500 =
// 0 in assets and 0 - 350 = -350 net.
INSTANTIATE_TEST_SUITE_P(
    Table, NWDataCascades,
    ::testing::Values(
        CascadeCase{"NewAssetCategory",
                    [](NWData &s) { s.insertNewAssetCategory("Car", ""); },
                    {{1000, 300, 700}, {1100, 350, 750}, {1200, 900, 300}}},
        CascadeCase{"NewLiabilityCategory",
                    [](NWData &s) { s.insertNewLiabilityCategory("Tax", ""); },
                    {{1000, 300, 700}, {1100, 350, 750}, {1200, 900, 300}}},
        // Card was 500 in March only.
        CascadeCase{"DeleteLiabilityLoggedInOneMonth",
                    [](NWData &s) { s.deleteLiabilityCategory(s.getLiability("L2")); },
                    {{1000, 300, 700}, {1100, 350, 750}, {1200, 400, 800}}},
        CascadeCase{"DeleteLiabilityLoggedEveryMonth",
                    [](NWData &s) { s.deleteLiabilityCategory(s.getLiability("L1")); },
                    {{1000, 0, 1000}, {1100, 0, 1100}, {1200, 500, 700}}},
        // February holds two logs of Cash (600 and 500): both go.
        CascadeCase{"DeleteAssetLoggedTwiceInOneMonth",
                    [](NWData &s) { s.deleteAssetCategory(s.getAsset("A1")); },
                    {{0, 300, -300}, {0, 350, -350}, {0, 900, -900}}},
        CascadeCase{"DeleteAssetNeverLogged",
                    [](NWData &s) { s.deleteAssetCategory(s.getAsset("A2")); },
                    {{1000, 300, 700}, {1100, 350, 750}, {1200, 900, 300}}}),
    [](const ::testing::TestParamInfo<CascadeCase> &info) { return info.param.name; });

TEST_F(NWDataCore, ANewCategoryGetsAZeroLogInEveryRecord)
{
    ASSERT_EQ(loadFile(kArchive), "");
    const QLX_CategoryPtr car = store().insertNewAssetCategory("Car", "Blue one");
    ASSERT_TRUE(car->ID());
    EXPECT_EQ(car->categoryName(), "Car");
    EXPECT_EQ(car->desc(), "Blue one");
    EXPECT_FALSE(car->hasTags());
    EXPECT_EQ(car->sortOrder(), 0);
    EXPECT_EQ(store().appData()->assetscat().last(), car);
    // The new log is appended to each existing record and carries that record's own year and
    // month. Its value is a real zero, while the exchange rate and the foreign value are absent
    // rather than zero.
    for (const auto &record : store().appData()->nwLogArray()) {
        const QLX_CategoryLogPtr log = record->assetLogs().last();
        EXPECT_EQ(log->categoryID(), car->ID());
        EXPECT_EQ(log->value(), 0.0);
        EXPECT_EQ(log->year(), record->year());
        EXPECT_EQ(log->month(), record->month());
        EXPECT_FALSE(log->exchangeRate());
        EXPECT_FALSE(log->foreignValue());
    }
    const QLX_CategoryPtr tax = store().insertNewLiabilityCategory("Tax", "");
    for (const auto &record : store().appData()->nwLogArray())
        EXPECT_EQ(record->liabilityLogs().last()->categoryID(), tax->ID());
}

TEST_F(NWDataCore, DeletingACategoryRemovesItsLogsAndTheCategoryItself)
{
    ASSERT_EQ(loadFile(kArchive), "");
    store().deleteAssetCategory(store().getAsset("A1"));
    EXPECT_EQ(store().getAsset("A1"), nullptr);
    EXPECT_EQ(store().appData()->assetscat().size(), 1);
    for (const auto &record : store().appData()->nwLogArray())
        EXPECT_TRUE(record->assetLogs().isEmpty());
    // Other lists are untouched.
    EXPECT_EQ(store().appData()->liabilitycat().size(), 2);
}

TEST_F(NWDataCore, DeletingATagStripsItFromEveryCategory)
{
    ASSERT_EQ(loadFile(kArchive), "");
    store().setSelectedTagIDs({"T1"});
    store().deleteTagRecord(store().getTag("T1"));
    // T1 stands twice on this category, so removing only the first occurrence would leave one
    // behind.
    EXPECT_EQ(store().getAsset("A1")->tags(), QStringList{"T2"});
    EXPECT_TRUE(store().getLiability("L1")->tags().isEmpty());
    EXPECT_EQ(store().getTag("T1"), nullptr);
    EXPECT_EQ(store().appData()->tags().size(), 1);
    // Deleting a tag leaves the filter alone, so code that reads the filter must expect
    // identifiers without a tag.
    EXPECT_EQ(store().selectedTagIDs(), QStringList{"T1"});
}

TEST_F(NWDataCore, DeletingATypeLeavesItsCategoriesWithoutOne)
{
    ASSERT_EQ(loadFile(kArchive), "");
    store().deleteTypeRecord(store().getType("Y1"));
    EXPECT_FALSE(store().getAsset("A1")->TypeID());
    EXPECT_FALSE(store().getLiability("L2")->TypeID());
    EXPECT_TRUE(store().appData()->types().isEmpty());
    // hasTypes() tells whether there is a type list, not whether it holds anything: deleting the
    // last type leaves an empty list.
    EXPECT_TRUE(store().appData()->hasTypes());
}

TEST_F(NWDataCore, NewTagsAndTypesGetFreshIdentifiers)
{
    ASSERT_EQ(loadFile(R"({"a_cat": []})"), "");
    ASSERT_FALSE(store().appData()->hasTypes());
    const QLX_TagsPtr tag = store().insertNewTag("Home", "My house", "GREEN");
    EXPECT_EQ(tag->hexColorString(), "GREEN");
    EXPECT_EQ(tag->desc(), "My house");
    EXPECT_EQ(store().getTag(*tag->ID()), tag);
    // A file without a type list still keeps a new type.
    const QLX_TypePtr type = store().insertNewType("Pension", "");
    EXPECT_EQ(store().getType(*type->ID()), type);
    EXPECT_NE(tag->ID(), type->ID());
}

TEST_F(NWDataCore, LookUpsAndNameTestsCompareExactly)
{
    EXPECT_FALSE(store().haveTagWithName("Home")); // no archive yet
    EXPECT_EQ(store().getAsset("A1"), nullptr);
    ASSERT_EQ(loadFile(kArchive), "");

    EXPECT_EQ(store().getAssetCategoryIdFromCategoryName("Cash"), "A1");
    EXPECT_EQ(store().getAssetCategoryIdFromCategoryName("cash"), std::nullopt);
    EXPECT_EQ(store().getAssetCategoryNameFromCategoryId("A2"), "Stocks");
    EXPECT_EQ(store().getLiabilityCategoryIdFromCategoryName("Card"), "L2");
    // A1 is an asset, and the liability look-up searches the liabilities only.
    EXPECT_EQ(store().getLiabilityCategoryNameFromCategoryId("A1"), std::nullopt);
    EXPECT_EQ(store().getTypeIdFromName("Everyday"), "Y1");
    EXPECT_EQ(store().getTag("T2")->name(), "Work");

    EXPECT_TRUE(store().haveAssetCategoryWithName("Stocks"));
    EXPECT_FALSE(store().haveAssetCategoryWithName("Loan"));
    EXPECT_TRUE(store().haveLiabilityCategoryWithName("Loan"));
    EXPECT_TRUE(store().haveTagWithName("Home"));
    EXPECT_FALSE(store().haveTagWithName("home"));
    EXPECT_FALSE(store().haveTagWithName("Home "));
    EXPECT_TRUE(store().haveTypeWithName("Everyday"));

    // Removes the list itself, unlike deleting its last type. The look-ups must cope with that and
    // find nothing.
    store().appData()->clearTypes();
    EXPECT_FALSE(store().haveTypeWithName("Everyday"));
    EXPECT_EQ(store().getType("Y1"), nullptr);
}

/*
 * Drives RecordEditorModel through its public calls as an editor window would, and checks its
 * rows, totals, notices and the record it leaves in the store. A test first puts categories,
 * records and rates into the store, then opens a model, which builds its rows from them; so a rate
 * or category changed later is looked at through a freshly opened model. Edits name a side and a
 * row index and pass the typed text, and saveRecord() answers with an empty string or with the
 * reason it refused. The fixtures build on one another, adding a priced euro row, a base row and
 * then an unpriced gold row. The last part checks that edits made after a save has begun do not
 * reach the snapshot that save writes.
 */
#include "StoreWaits.h"
#include "RecordsFixture.h"

#include "model/ArchiveSnapshot.h"
#include "model/DataFileWriter.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/DateUtilities.h"
#include "records/RecordEditorModel.h"
#include "records/RecordEditorText.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <QTemporaryDir>
#include <functional>
#include <type_traits>

namespace {

using Side = RecordEditorModel::Side;
using Movement = RecordEditorModel::Movement;

// Opens editors the two ways the model allows, on a new month or on a stored record. Each opener
// returns a new model over the same store, so a test can change the store and open again to see
// what a later editor would load.
class RecordEditorModelTest : public RecordsFixture {
protected:
    // The previous entry is handed over before the rows are loaded, because a new record is
    // pre-filled from it. The null record is what makes the model treat the month as new; with no
    // record in the store there is nothing to copy and the rows start at 0.
    std::unique_ptr<RecordEditorModel> openNew()
    {
        auto model = std::make_unique<RecordEditorModel>(store());
        model->setPreviousEntry(store().appData()->currentLog());
        model->setValuesForNWLog(nullptr);
        return model;
    }
    // An asset category held in `code`.
    QLX_CategoryPtr addForeignAsset(const QString &name, const QString &code)
    {
        // The flag and the currency code go together: the flag makes the row take a foreign amount
        // and a rate, and the code says which rate to look up. Both must be set before a model is
        // opened on the category.
        QLX_CategoryPtr category = addAsset(name);
        category->setIsForeignCurrency(true);
        category->setCurrency(code);
        return category;
    }
    // No previous entry is given here, since the rows come from the record's own logs. The model
    // holds the very record passed in, which is why tests can check the outcome of a save through
    // their own pointer.
    std::unique_ptr<RecordEditorModel> openExisting(const QLX_NWLogPtr &record)
    {
        auto model = std::make_unique<RecordEditorModel>(store());
        model->setValuesForNWLog(record);
        return model;
    }
};

// ---- Period lists ------------------------------------------------------------------------

TEST_F(RecordEditorModelTest, YearListSpansEightyYearsAroundTheCurrentYear)
{
    // The clock stands in March 2026, so the list runs from 2026 - 40 = 1986 to 2026 + 39 = 2065.
    // The current year is therefore at row 40, and other tests turn years into rows by subtracting
    // 1986.
    auto model = openNew();
    // Asserted rather than expected, because at(40) below would read past the end of a shorter
    // list.
    ASSERT_EQ(model->yearArray().size(), 80);
    EXPECT_EQ(model->yearArray().first(), 1986);
    EXPECT_EQ(model->yearArray().at(40), 2026);
    EXPECT_EQ(model->yearArray().last(), 2065);
    // A new record preselects the current period and reveals a few years ahead.
    EXPECT_EQ(model->selectedMonthRow(), 2);
    // The row to reveal lies four below the selected one, 40 + 4 = 44, so that scrolling to it
    // leaves some future years in view.
    EXPECT_EQ(model->selectedYearRow(), 40);
    EXPECT_EQ(model->yearRowToReveal(), 44);
    EXPECT_EQ(RecordEditorModel::monthStrings().size(), 12);
    EXPECT_EQ(RecordEditorModel::monthStrings().first(), QStringLiteral("Jan"));
}

// Rows follow from the list's first year: 2024 - 1986 = 38, and the revealed row is again four
// further, 42. Month rows count from 0, so March is row 2.
TEST_F(RecordEditorModelTest, ExistingRecordSelectsItsOwnPeriod)
{
    const auto asset = addAsset(QStringLiteral("Cash"));
    auto march2024 = addRecord(2024, 3, {makeLog(asset, 10)});
    auto model = openExisting(march2024);
    EXPECT_EQ(model->selectedMonthRow(), 2);
    EXPECT_EQ(model->selectedYearRow(), 38);
    EXPECT_EQ(model->yearRowToReveal(), 42);

    // Near the end of the list there is no row four further on: 2063 is row 77, and 81 would lie
    // beyond the last row, 79. The model then answers -1, meaning there is no row to reveal.
    auto late = addRecord(2063, 7, {makeLog(asset, 10)});
    model = openExisting(late);
    EXPECT_EQ(model->selectedYearRow(), 77);
    EXPECT_EQ(model->yearRowToReveal(), -1);
}

// A record's year must have a row, because the save writes the year of the selected row. If 1950
// were clamped to the first row of the usual list, merely opening and saving the record would move
// it to 1986.
TEST_F(RecordEditorModelTest, RecordOutsideTheYearListWidensItAndKeepsItsYear)
{
    const auto asset = addAsset(QStringLiteral("Cash"));
    auto old = addRecord(1950, 6, {makeLog(asset, 10)});
    auto model = openExisting(old);
    EXPECT_EQ(model->yearArray().first(), 1950);
    EXPECT_EQ(model->yearArray().last(), 2065);
    EXPECT_EQ(model->selectedYear(), 1950);
    // Still consecutive years.
    for (int i = 1; i < model->yearArray().size(); ++i)
        ASSERT_EQ(model->yearArray()[i], model->yearArray()[i - 1] + 1);

    // Saved without any edit, so the period written back can only come from the rows selected on
    // opening.
    EXPECT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(old->year(), 1950);
    EXPECT_EQ(old->month(), 6);

    // The same at the other end: 2100 lies past 2065, so the list grows at its end instead of its
    // start.
    auto future = addRecord(2100, 1, {makeLog(asset, 10)});
    model = openExisting(future);
    EXPECT_EQ(model->yearArray().last(), 2100);
    EXPECT_EQ(model->selectedYear(), 2100);
}

// Rows out of range are clamped to the nearest end. For months, -1 becomes row 0 (January) and 15
// becomes row 11 (December); for years, 500 becomes row 79, which is 2065. A save therefore has a
// period to write whatever row a view reports.
TEST_F(RecordEditorModelTest, ListsAlwaysKeepOneSelectedRow)
{
    auto model = openNew();
    model->setSelectedMonthRow(-1);
    EXPECT_EQ(model->selectedMonth(), 1);
    model->setSelectedMonthRow(15);
    EXPECT_EQ(model->selectedMonth(), 12);
    model->setSelectedYearRow(-1);
    EXPECT_EQ(model->selectedYear(), 1986);
    model->setSelectedYearRow(500);
    EXPECT_EQ(model->selectedYear(), 2065);
}

TEST_F(RecordEditorModelTest, SaveTakesTheYearShownNotTheClockAtSaveTime)
{
    // Row 38 is 2024 in the list built when the editor opened. Were the list built again after the
    // clock moves to 2027, it would start at 1987 and the same row would mean 2025. The month
    // likewise stays March, the month at opening, though the clock then says January.
    addAsset(QStringLiteral("Cash"));
    auto model = openNew();
    model->setSelectedYearRow(38);
    // The year turns while the editor is open.
    m_clock.setNow(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)));
    ASSERT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(model->nwLogRecord()->year(), 2024);
    EXPECT_EQ(model->nwLogRecord()->month(), 3);
}

// Said as the editor opens and as the period changes, and refused by the save in the same
// words: a period another record holds.
TEST_F(RecordEditorModelTest, APeriodHeldByAnotherRecordIsTakenUntilAnotherIsChosen)
{
    const auto asset = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 3, {makeLog(asset, 10)});
    auto january = addRecord(2026, 1, {makeLog(asset, 20)});
    // Counted before the refused save, so that the check after it shows nothing was inserted.
    const qsizetype records = store().appData()->nwLogArray().size();

    auto fresh = openNew(); // March 2026, the clock's month
    EXPECT_TRUE(fresh->openedForNewRecord());
    EXPECT_TRUE(fresh->periodIsTaken());
    EXPECT_EQ(fresh->saveRecord(), RecordEditorModel::duplicatePeriodMessage());
    EXPECT_EQ(store().appData()->nwLogArray().size(), records);
    fresh->setSelectedMonthRow(1); // February: free
    EXPECT_FALSE(fresh->periodIsTaken());
    ASSERT_EQ(fresh->saveRecord(), QString());
    // Once saved, the period is the record's own.
    EXPECT_FALSE(fresh->periodIsTaken());
    // How the editor was opened is remembered apart from whether the record is in the store by
    // now, so this stays true after the save has inserted the record.
    EXPECT_TRUE(fresh->openedForNewRecord());

    // A record does not collide with itself: January is held in the store, but by the very record
    // being edited.
    auto edited = openExisting(january);
    EXPECT_FALSE(edited->openedForNewRecord());
    EXPECT_FALSE(edited->periodIsTaken());
    edited->setSelectedMonthRow(2); // March, another record's
    EXPECT_TRUE(edited->periodIsTaken());
    EXPECT_EQ(edited->saveRecord(), RecordEditorModel::duplicatePeriodMessage());
    // May is free again. The answer follows the selected row at each call, and the refused save
    // before it leaves no lasting mark.
    edited->setSelectedMonthRow(4);
    EXPECT_FALSE(edited->periodIsTaken());
}

// ---- Loading -----------------------------------------------------------------------------

TEST_F(RecordEditorModelTest, HiddenCategoriesNearZeroAreLeftOut)
{
    // A hidden category gets a row only when its value in the newest record is at least a cent. So
    // 0.01 is shown, while 0.005, -3 and a missing log are not; the negative case shows that the
    // sign counts, not just the size.
    struct Case {
        const char *name;
        std::optional<double> newestValue; // nothing: no log in the newest record
        bool shown;
    } const cases[] = {
        {"tiny", 0.005, false}, {"negative", -3, false}, {"a cent", 0.01, true}, {"no log", std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one store, so categories and records are cleared first. Otherwise the
        // row counts below would include those of the cases before.
        store().appData()->assetscat().clear();
        store().appData()->nwLogArray().clear();
        const auto visible = addAsset(QStringLiteral("Visible"));
        const auto hidden = addAsset(QStringLiteral("Hidden"));
        hidden->setIsHidden(true);
        // The visible category has a log in each case, so the newest record exists even in the
        // case where the hidden one has none. That keeps "no log" distinct from "no record", which
        // the next test covers.
        QList<QLX_CategoryLogPtr> logs{makeLog(visible, 5)};
        if (c.newestValue)
            logs.append(makeLog(hidden, *c.newestValue));
        addRecord(2026, 2, logs);
        auto model = openNew();
        // The category list and the row list are checked together, because a row index is used for
        // both and they must leave out the same categories.
        EXPECT_EQ(model->categories(Side::Assets).contains(hidden), c.shown);
        EXPECT_EQ(model->records(Side::Assets).size(), c.shown ? 2 : 1);
    }
}

// With no record there is no newest value to judge a hidden category by, so the rule that leaves
// it out does not apply and both sides show theirs.
TEST_F(RecordEditorModelTest, WithoutAnyRecordEveryHiddenCategoryIsShown)
{
    addAsset(QStringLiteral("A"))->setIsHidden(true);
    addLiability(QStringLiteral("L"))->setIsHidden(true);
    auto model = openNew();
    EXPECT_EQ(model->categories(Side::Assets).size(), 1);
    EXPECT_EQ(model->categories(Side::Liabilities).size(), 1);
    // No previous record: zeros, not marked as copied, totals 0.
    EXPECT_FALSE(model->records(Side::Assets).first().prePopulated);
    EXPECT_EQ(model->totalNW(), 0);
}

TEST_F(RecordEditorModelTest, UnorderedCategoriesAreNumberedInStoredOrder)
{
    // Opening an editor writes to the categories themselves: those without an order yet get 0, 1,
    // 2 in the order the store lists them. The checks read the store's objects, not a copy in the
    // model.
    const auto a = addAsset(QStringLiteral("A"));
    const auto b = addAsset(QStringLiteral("B"));
    const auto c = addAsset(QStringLiteral("C"));
    auto model = openNew();
    EXPECT_EQ(a->sortOrder(), 0);
    EXPECT_EQ(b->sortOrder(), 1);
    EXPECT_EQ(c->sortOrder(), 2);
    EXPECT_EQ(model->categories(Side::Assets), (QList<QLX_CategoryPtr>{a, b, c}));

    // Once ordered, the order is the user's and nothing is renumbered.
    a->setSortOrder(5);
    // With orders 5, 0 and 3 the rows sort to B, C, A. A keeps its 5 instead of being closed up to
    // 2, which shows that gaps in the order are left alone.
    b->setSortOrder(0);
    c->setSortOrder(3);
    model = openNew();
    EXPECT_EQ(model->categories(Side::Assets), (QList<QLX_CategoryPtr>{b, c, a}));
    EXPECT_EQ(a->sortOrder(), 5);
}

TEST_F(RecordEditorModelTest, NewRecordIsPrefilledWithDepreciation)
{
    // The previous value and foreign amount are both multiplied by one minus the rate: 1000 × 0.9
    // = 900 and 200 × 0.9 = 180. A rate above 1 stops at 0 instead of giving -500. A missing
    // foreign amount becomes 0 when the category depreciates, but stays missing on a plain copy.
    struct Case {
        const char *name;
        bool depreciable;
        double rate;
        std::optional<double> previousForeign;
        double value;
        std::optional<double> foreign;
    } const cases[] = {
        {"ten percent", true, 0.1, 200, 900, 180},
        {"above one", true, 1.5, 200, 0, 0},
        {"rate zero", true, 0, 200, 1000, 200},
        {"not depreciable", false, 0.1, 200, 1000, 200},
        {"no foreign amount", true, 0.1, std::nullopt, 900, 0},
        {"plain copy without foreign", false, 0, std::nullopt, 1000, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store().appData()->assetscat().clear();
        store().appData()->nwLogArray().clear();
        const auto car = addAsset(QStringLiteral("Car"));
        car->setIsDepreciable(c.depreciable);
        car->setDepreciationRate(c.rate);
        // February is the month before the clock's March, so this record is the one the new month
        // is filled from.
        addRecord(2026, 2, {makeLog(car, 1000, c.previousForeign)});
        auto model = openNew();
        const EntryCategoryValue &row = model->records(Side::Assets).first();
        // Compared with a tolerance, since a product such as 1000 × 0.9 need not be exact in
        // binary. The foreign amount is compared as an optional, so 0 and "none" count as
        // different results.
        EXPECT_DOUBLE_EQ(row.categoryValue, c.value);
        EXPECT_EQ(row.foreignValue, c.foreign);
        EXPECT_TRUE(row.prePopulated);
        EXPECT_DOUBLE_EQ(model->totalAssets(), c.value);
    }
}

TEST_F(RecordEditorModelTest, NewRecordTakesCurrentRatesAndCopiesBaseValues)
{
    // The stored log says 95 at a rate of 0.95, and today's rate is 1.1. The new row must take the
    // amount of 100 and count it afresh as 110, while the loan, which has no foreign amount, is
    // copied as it stands.
    setRate(QStringLiteral("EUR"), 1.1);
    const auto euros = addAsset(QStringLiteral("Euro account"));
    euros->setIsForeignCurrency(true);
    euros->setCurrency(QStringLiteral("EUR"));
    const auto loan = addLiability(QStringLiteral("Loan"));
    addRecord(2026, 2, {makeLog(euros, 95, 100, 0.95)}, {makeLog(loan, 40)});
    // A category made after the newest record.
    const auto later = addAsset(QStringLiteral("Later"));

    auto model = openNew();
    const auto &assets = model->records(Side::Assets);
    ASSERT_EQ(assets.size(), 2);
    // The foreign amount is counted at today's rate: never last month's value beside
    // today's rate.
    EXPECT_EQ(assets[0].categoryValue, 110);
    // The amount itself is carried over unchanged; only its value and rate are renewed.
    EXPECT_EQ(assets[0].foreignValue, 100);
    EXPECT_EQ(assets[0].exchangeRate, 1.1);
    // A category without a log in the newest record still gets a row, at 0. It is marked as
    // pre-filled like the others, since a previous record existed even though it had nothing to
    // copy.
    EXPECT_EQ(assets[1].categoryID, later->ID().value());
    EXPECT_EQ(assets[1].categoryValue, 0);
    EXPECT_TRUE(assets[1].prePopulated);
    EXPECT_EQ(model->totalAssets(), 110);
    EXPECT_EQ(model->totalLiabilities(), 40);
    EXPECT_EQ(model->totalNW(), 70);

    // Saved, every foreign row's value is its amount at its stored rate.
    ASSERT_EQ(model->saveRecord(), QString());
    // Rows without a foreign amount, such as the one added later, are skipped. For the others the
    // value must be the rounded product of what is stored beside it; in binary 100 × 1.1 comes out
    // a hair above 110, and rounding up must not turn that into 110.01.
    for (const QLX_CategoryLogPtr &log : model->nwLogRecord()->assetLogs()) {
        if (log->foreignValue())
            EXPECT_DOUBLE_EQ(*log->value(), RecordEditorText::roundUp(*log->foreignValue() * *log->exchangeRate(), 2));
    }
}

// Without a rate for today, a pre-filled foreign row keeps last month's value with last
// month's rate; a row with a value and no foreign amount keeps its value.
TEST_F(RecordEditorModelTest, NewRecordWithoutTodaysRateKeepsLastMonthsValueAndRate)
{
    // Two rows that cannot be recounted, for different reasons. Bitcoin has an amount but no rate
    // today, so 0.5 × 60000 = 30000 stays together with its old rate. The euro row has a rate
    // today, 1.3, but no amount to apply it to, so its value stays.
    const auto coins = addAsset(QStringLiteral("Bitcoin"));
    coins->setIsForeignCurrency(true);
    coins->setCurrency(QStringLiteral("XBT"));
    const auto imported = addAsset(QStringLiteral("Imported"));
    imported->setIsForeignCurrency(true);
    imported->setCurrency(QStringLiteral("EUR"));
    setRate(QStringLiteral("EUR"), 1.3);
    addRecord(2026, 2, {makeLog(coins, 30000, 0.5, 60000), makeLog(imported, 47268.16)});
    auto model = openNew();
    const auto &assets = model->records(Side::Assets);
    ASSERT_EQ(assets.size(), 2);
    // Guards the premise: if the store had a sourced rate for XBT, the bitcoin row would be
    // recounted and the test would no longer show the case it is meant for.
    ASSERT_FALSE(store().hasSourcedRate(QStringLiteral("XBT")));
    EXPECT_EQ(assets[0].categoryValue, 30000);
    EXPECT_EQ(assets[0].exchangeRate, 60000);
    EXPECT_EQ(assets[1].categoryValue, 47268.16);
    EXPECT_FALSE(assets[1].foreignValue.has_value());
}

TEST_F(RecordEditorModelTest, ExistingRecordShowsStoredValuesAndDropsDeletedCategories)
{
    // A log whose category is gone yields no row and is not counted either: the total is 10, not
    // 109. This differs from a hidden category, whose log has no row but still counts.
    const auto cash = addAsset(QStringLiteral("Cash"));
    const auto gone = addAsset(QStringLiteral("Gone"));
    auto record = addRecord(2025, 11, {makeLog(cash, 10, 8, 1.25), makeLog(gone, 99)}, {}, QStringLiteral("hi"));
    // The category disappears without the store removing its log (as an old file may hold).
    store().appData()->assetscat().removeAll(gone);

    auto model = openExisting(record);
    ASSERT_EQ(model->records(Side::Assets).size(), 1);
    // An existing record shows what it stored, 8 × 1.25 = 10, and its rows are not marked as
    // pre-filled, since nothing was copied from another month.
    const EntryCategoryValue &row = model->records(Side::Assets).first();
    EXPECT_EQ(row.categoryValue, 10);
    EXPECT_EQ(row.foreignValue, 8);
    EXPECT_EQ(row.exchangeRate, 1.25);
    EXPECT_FALSE(row.prePopulated);
    EXPECT_EQ(model->totalAssets(), 10);
    EXPECT_EQ(model->note(), QStringLiteral("hi"));
}

// ---- Edits -------------------------------------------------------------------------------

class ForeignRows : public RecordEditorModelTest {
protected:
    // The base set-up runs first, so that the store is ready when the rate and the categories are
    // added. The order of the two calls to addAsset matters: it makes the euro account row 0 and
    // cash row 1, and the tests below use these numbers directly.
    void SetUp() override
    {
        RecordEditorModelTest::SetUp();
        setRate(QStringLiteral("EUR"), 0.9213);
        euros = addAsset(QStringLiteral("Euro account"));
        euros->setIsForeignCurrency(true);
        euros->setCurrency(QStringLiteral("EUR"));
        cash = addAsset(QStringLiteral("Cash"));
    }
    QLX_CategoryPtr euros, cash;
};

TEST_F(ForeignRows, ForeignAmountsConvertAndRoundUp)
{
    // Values are rounded up to whole cents while the foreign amount keeps its digits: 12.341 at a
    // rate of 1 gives 12.35, not 12.34. An amount already in whole cents must not climb, so 12.34
    // stays, and 0.07 × 100, which binary arithmetic puts slightly above 7, stays 7.00.
    struct Case {
        double rate;
        const char *amount;
        double base;
        double foreign;
    } const cases[] = {
        {0.9213, "100", 92.13, 100}, {1, "10.005", 10.01, 10.005}, {1, "12.341", 12.35, 12.341},
        {1, "12.34", 12.34, 12.34},  {0.07, "100", 7.00, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        // The rate is set before the model is opened, so that the row starts with this case's rate
        // and not the one from the case before.
        setRate(QStringLiteral("EUR"), c.rate);
        auto model = openNew();
        const auto field = model->applyValueEdit(Side::Assets, 0, QString::fromLatin1(c.amount));
        const EntryCategoryValue &row = model->records(Side::Assets)[0];
        EXPECT_EQ(row.categoryValue, c.base);
        EXPECT_EQ(row.foreignValue, c.foreign);
        EXPECT_EQ(row.exchangeRate, c.rate);
        // Typing makes the row the user's own, so the mark for a copied value goes away even where
        // the amount matches the copied one.
        EXPECT_FALSE(row.prePopulated);
        EXPECT_TRUE(field.enabled);
        // After an edit the rate field gets up to five decimals, which is independent of the
        // decimals preferred when the editor first shows a rate.
        EXPECT_EQ(field.text, RecordEditorText::toDecimalExchRateString(c.rate, 5));
        EXPECT_EQ(model->totalAssets(), c.base);
    }
}

// An amount of 0 needs no rate, so the rate field is disabled. The missing text tells the view to
// leave the field's text as it is; an empty string, by contrast, would tell it to clear the field.
TEST_F(ForeignRows, ZeroAmountDisablesTheRateFieldAndKeepsItsText)
{
    auto model = openNew();
    const auto field = model->applyValueEdit(Side::Assets, 0, QStringLiteral("0"));
    EXPECT_FALSE(field.enabled);
    EXPECT_FALSE(field.text.has_value());
    EXPECT_EQ(model->records(Side::Assets)[0].categoryValue, 0);
    // The amount is present and equal to 0, not absent: the row is still a foreign one.
    EXPECT_EQ(model->records(Side::Assets)[0].foreignValue, 0);
}

TEST_F(ForeignRows, RateEditsConvertWithTheTypedRate)
{
    // A rate edit passes the amount's text along with the rate's, and the amount may carry its
    // currency sign. Here €200.00 is read as 200, and 200 × 1.5 gives 300.
    auto model = openNew();
    auto field = model->applyRateEdit(Side::Assets, 0, QStringLiteral("€200.00"), QStringLiteral("1.5"));
    EXPECT_EQ(model->records(Side::Assets)[0].categoryValue, 300);
    EXPECT_EQ(model->records(Side::Assets)[0].exchangeRate, 1.5);
    EXPECT_EQ(field.text, QStringLiteral("1.5"));

    // Blank: today's rate of the store.
    model->applyRateEdit(Side::Assets, 0, QStringLiteral("100"), QStringLiteral("  "));
    EXPECT_EQ(model->records(Side::Assets)[0].exchangeRate, 0.9213);
    EXPECT_EQ(model->records(Side::Assets)[0].categoryValue, 92.13);

    // Not a rate: never a rate of 0. The row keeps its amounts, the field its text, and the
    // save names the row until the rate is corrected.
    field = model->applyRateEdit(Side::Assets, 0, QStringLiteral("100"), QStringLiteral("abc"));
    EXPECT_TRUE(field.enabled);
    EXPECT_FALSE(field.text.has_value());
    EXPECT_EQ(model->records(Side::Assets)[0].exchangeRate, 0.9213);
    EXPECT_EQ(model->records(Side::Assets)[0].categoryValue, 92.13);
    EXPECT_EQ(model->totalAssets(), 92.13);
    EXPECT_TRUE(model->cellContent(Side::Assets, 0).rateUnread);
    EXPECT_EQ(model->cellContent(Side::Assets, 0).rateText, QStringLiteral("abc"));
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::rateNotANumberMessage(QStringLiteral("Euro account")));
    // A refused save must not leave the model thinking its record is in the store, or the next
    // attempt would edit a record that was never inserted.
    EXPECT_FALSE(model->isExistingRecord());
    // A new amount meanwhile leaves the rate field as typed, still marked.
    field = model->applyValueEdit(Side::Assets, 0, QStringLiteral("200"));
    EXPECT_TRUE(field.enabled);
    EXPECT_FALSE(field.text.has_value());
    EXPECT_TRUE(model->cellContent(Side::Assets, 0).rateUnread);

    // A rate of 0 is no rate: the amount waits for one.
    model->applyRateEdit(Side::Assets, 0, QStringLiteral("100"), QStringLiteral("0"));
    EXPECT_FALSE(model->records(Side::Assets)[0].exchangeRate.has_value());
    EXPECT_TRUE(model->isUncounted(model->records(Side::Assets)[0]));
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::noRateMessage(QStringLiteral("Euro account")));
}

// A typed rate keeps every digit typed, though its field shows five; the field left as it
// then shows the rate, or as the editor first showed it, changes nothing.
TEST_F(ForeignRows, ATypedRateIsKeptAsTypedAndAFieldLeftAsShownChangesNothing)
{
    // Without a fifth argument the rate text is read as typed. The row keeps 1.123456789 while the
    // field shows 1.12346, so reading the field back would silently lose digits.
    auto model = openNew();
    auto field = model->applyRateEdit(Side::Assets, 0, QStringLiteral("€200.00"), QStringLiteral("1.123456789"));
    ASSERT_TRUE(field.text.has_value());
    EXPECT_EQ(*field.text, QStringLiteral("1.12346"));
    EXPECT_EQ(model->records(Side::Assets)[0].exchangeRate, 1.123456789);
    const EntryCategoryValue typed = model->records(Side::Assets)[0];
    // The last two arguments are the rate field's text now and the text it was showing before. As
    // they are equal, nothing is read, and the whole row is compared to show that value, amount
    // and rate are all untouched.
    field = model->applyRateEdit(Side::Assets, 0, model->valueText(Side::Assets, 0), *field.text, *field.text);
    EXPECT_EQ(model->records(Side::Assets)[0], typed);
    EXPECT_FALSE(field.text.has_value());
    // Only text other than the field showed is read.
    model->applyRateEdit(Side::Assets, 0, model->valueText(Side::Assets, 0), QStringLiteral("1.12346"), QStringLiteral("1.1"));
    // The text is the same 1.12346 as before, but this time the field is said to have shown 1.1.
    // It therefore counts as typed, and the rate loses its further digits.
    EXPECT_EQ(model->records(Side::Assets)[0].exchangeRate, 1.12346);
}

// Where the person's own conventions read a typed amount two ways (an English reader in
// Austria: Qt's marks are German, the country's money marks English), the row is marked
// with both readings and keeps its amounts; with both marks the text reads.
TEST_F(ForeignRows, AnAmountThatReadsTwoWaysIsRefusedWithItsReason)
{
    // Both settings are needed: the override steers the app's own idea of the user's region, the
    // default locale steers Qt's number marks. They have to be in place before the text is read,
    // as the two readings come from their disagreement.
    UserLocale::setOverride(QStringLiteral("en_AT"));
    QLocale::setDefault(QLocale(QStringLiteral("en_AT")));
    auto model = openNew();
    const double before = model->records(Side::Assets)[1].categoryValue;
    model->applyValueEdit(Side::Assets, 1, QStringLiteral("1,234"));
    EXPECT_EQ(model->records(Side::Assets)[1].categoryValue, before);
    // The problem text quotes what was typed and also the reading 1234, so the user can see why
    // the amount was not accepted. A comma as decimal mark would have made it a little over 1.
    const RecordEditorModel::CellContent cell = model->cellContent(Side::Assets, 1);
    EXPECT_TRUE(cell.valueUnread);
    EXPECT_TRUE(cell.valueProblem.contains(QStringLiteral("1,234")) && cell.valueProblem.contains(QStringLiteral("1234")))
        << cell.valueProblem.toStdString();
    // With a comma and a point in one text the comma can only group digits, so a single reading is
    // left. Accepting it also clears the mark set by the refused text.
    model->applyValueEdit(Side::Assets, 1, QStringLiteral("1,234.50"));
    EXPECT_EQ(model->records(Side::Assets)[1].categoryValue, 1234.5);
    EXPECT_FALSE(model->cellContent(Side::Assets, 1).valueUnread);
}

TEST_F(ForeignRows, NoTypedTextPutsANonFiniteNumberIntoTheRecord)
{
    // 400 nines are plain digits, yet the number is beyond the largest double, about 1.8e308. It
    // covers overflow without an exponent or a word such as "inf" in the text.
    const QString huge = QStringLiteral("9").repeated(400);
    const QString texts[] = {QStringLiteral("∞"), QStringLiteral("-∞"), QStringLiteral("1e400"),
                             QStringLiteral("-1e400"), QStringLiteral("NaN"), QStringLiteral("inf"), huge};
    // A missing value passes, since a row may have no amount or no rate; only a value that is
    // present has to be finite.
    auto finite = [](const std::optional<double> &v) { return !v || std::isfinite(*v); };
    const qsizetype before = store().appData()->nwLogArray().size();
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(12).toStdString());
        auto model = openNew();
        // The same text goes through each of the three ways in: a base value, a foreign amount and
        // a rate. Checks follow after each stage, because one infinite or NaN row would spread
        // into the totals.
        model->applyValueEdit(Side::Assets, 1, text);                       // base row
        model->applyValueEdit(Side::Assets, 0, text);                       // foreign amount
        EXPECT_TRUE(std::isfinite(model->records(Side::Assets)[0].categoryValue));
        EXPECT_TRUE(finite(model->records(Side::Assets)[0].foreignValue));
        EXPECT_TRUE(std::isfinite(model->records(Side::Assets)[1].categoryValue));
        // The amount passed with the rate is readable here, but the expected refusal below still
        // names the euro row for its amount and not for its rate: a rate that cannot be read does
        // not clear the mark on the amount.
        model->applyRateEdit(Side::Assets, 0, QStringLiteral("100"), text); // rate
        EXPECT_TRUE(finite(model->records(Side::Assets)[0].exchangeRate));
        EXPECT_TRUE(std::isfinite(model->totalNW()));
        // None of them is a number: the save names both rows and inserts nothing.
        EXPECT_EQ(model->saveRecord(), RecordEditorModel::notANumberMessage(QStringLiteral("Euro account"))
                                           + QLatin1Char(' ') + RecordEditorModel::notANumberMessage(QStringLiteral("Cash")));
        // The model is new in each round, and the store's count must not move in any of them.
        EXPECT_EQ(store().appData()->nwLogArray().size(), before);
    }
}

// The text 1000 is a fine number, but times 1e306 it passes the largest double, so the check has
// to be on the product. Value and foreign amount both become 0, which keeps them in agreement and
// the total finite; an amount of 1 gives 1e306, which still fits.
TEST_F(ForeignRows, AConversionBeyondTheLargestNumberCountsAsZero)
{
    setRate(QStringLiteral("EUR"), 1e306);
    auto model = openNew();
    model->applyValueEdit(Side::Assets, 0, QStringLiteral("1000")); // 1e309: no longer a number
    const EntryCategoryValue &row = model->records(Side::Assets)[0];
    EXPECT_EQ(row.categoryValue, 0);
    EXPECT_EQ(row.foreignValue, 0);
    EXPECT_EQ(model->totalAssets(), 0);
    model->applyValueEdit(Side::Assets, 0, QStringLiteral("1"));     // 1e306 is
    EXPECT_EQ(model->records(Side::Assets)[0].categoryValue, 1e306);
}

TEST_F(ForeignRows, TotalsBeyondTheLargestNumberAreRefusedBeforeAnythingIsInserted)
{
    // Two amounts near the largest number, copied from the newest record into a new one.
    addRecord(2026, 1, {makeLog(euros, 1.7e308), makeLog(cash, 1.7e308)});
    // Each value is finite alone, but 1.7e308 + 1.7e308 is not, so looking at the rows one by one
    // would not find it. The euro log has no foreign amount, so its value is copied without a
    // conversion.
    const qsizetype before = store().appData()->nwLogArray().size();
    auto model = openNew();
    // Asserts the premise that the sum has overflowed; the refusal checked next depends on it.
    ASSERT_FALSE(std::isfinite(model->totalAssets()));
    EXPECT_FALSE(model->amountsAreFinite());
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::amountTooLargeMessage());
    EXPECT_FALSE(model->isExistingRecord());
    EXPECT_EQ(store().appData()->nwLogArray().size(), before);

    // Corrected, it saves.
    model->applyValueEdit(Side::Assets, 1, QStringLiteral("5"));
    ASSERT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(model->nwLogRecord()->assets(), 1.7e308 + 5);
}

TEST_F(ForeignRows, BaseRowsTakeTheTypedValueAndLoseAForeignAmount)
{
    // A base row reads the text as an amount in the base currency, with its sign and grouping
    // marks, and stores no foreign amount. Text it cannot read leaves 1234.56 in the row, while
    // valueText() gives back what was typed so that the user can correct it.
    auto model = openNew();
    model->applyValueEdit(Side::Assets, 1, QStringLiteral("$1,234.56"));
    EXPECT_EQ(model->records(Side::Assets)[1].categoryValue, 1234.56);
    EXPECT_FALSE(model->records(Side::Assets)[1].foreignValue.has_value());
    model->applyValueEdit(Side::Assets, 1, QStringLiteral("nonsense"));
    EXPECT_EQ(model->records(Side::Assets)[1].categoryValue, 1234.56);
    EXPECT_EQ(model->valueText(Side::Assets, 1), QStringLiteral("nonsense"));
}

TEST_F(ForeignRows, WithoutForeignCurrencySupportAForeignRowActsAsABaseRow)
{
    // The category keeps its foreign flag, but without support for currencies the model must not
    // convert. The 50 is stored as typed; at the rate of 0.9213 it would have become 46.07.
    setBaseCurrency(QStringLiteral("XYZ")); // not a supported currency
    ASSERT_FALSE(store().supportsForeignCurrencies());
    auto model = openNew();
    model->applyValueEdit(Side::Assets, 0, QStringLiteral("50"));
    EXPECT_EQ(model->records(Side::Assets)[0].categoryValue, 50);
    EXPECT_FALSE(model->records(Side::Assets)[0].foreignValue.has_value());
    EXPECT_FALSE(model->cellContent(Side::Assets, 0).foreign);
}

TEST_F(ForeignRows, CellsShowTheRateAStoredValueWasCountedAt)
{
    // The preference limits only the text shown on opening. The row itself keeps 0.9213, the rate
    // that 92.13 / 100 implies, so showing "0.92" costs the record no digits.
    preferences().setValue(QStringLiteral("MaxExchangeRateDecimals"), 2);
    auto record = addRecord(2026, 2, {makeLog(euros, 92.13, 100), makeLog(cash, 5)});
    auto model = openExisting(record);
    auto content = model->cellContent(Side::Assets, 0);
    EXPECT_TRUE(content.foreign);
    EXPECT_TRUE(content.rateEnabled);
    EXPECT_EQ(content.flagCurrency, QStringLiteral("EUR"));
    EXPECT_EQ(content.rateText, QStringLiteral("0.92")); // two decimals on display
    EXPECT_TRUE(content.valueText.contains(QStringLiteral("100"))) << content.valueText.toStdString();
    // A value stored beside its amount without a rate shows the rate it was counted at,
    // and keeps it for the save, though the row was not edited.
    EXPECT_DOUBLE_EQ(*model->records(Side::Assets)[0].exchangeRate, 0.9213);
    EXPECT_EQ(model->records(Side::Assets)[0].categoryValue, 92.13);

    // Five decimals after an edit.
    EXPECT_EQ(model->applyValueEdit(Side::Assets, 0, QStringLiteral("100")).text, QStringLiteral("0.9213"));

    // The record had no stored rate for this log before; the save now writes the full 0.9213 and
    // not the two decimals that were shown.
    ASSERT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(logOf(record->assetLogs(), euros)->exchangeRate(), 0.9213);

    // A base row: no flag, no rate.
    content = model->cellContent(Side::Assets, 1);
    EXPECT_FALSE(content.foreign);
    EXPECT_FALSE(content.rateEnabled);
    EXPECT_EQ(content.valueText, QStringLiteral("$5.00"));
}

// Gold and bitcoin carry made-up rates in the currency table until the rate service prices
// them; such a rate is neither pre-filled nor used to convert.
class UnpricedRows : public ForeignRows {
protected:
    // Gold is added after the euro account and cash, so it is row 2 in an editor opened on a new
    // month. No rate is set for it, which is the point of this fixture.
    void SetUp() override
    {
        ForeignRows::SetUp();
        gold = addAsset(QStringLiteral("Gold coins"));
        gold->setIsForeignCurrency(true);
        gold->setCurrency(QStringLiteral("XAU"));
    }
    QLX_CategoryPtr gold;
};

TEST_F(UnpricedRows, ANewRecordPrefillsNoRateThatNoSourceSet)
{
    // The euro row beside it does get its rate, which shows that the gap is about gold's missing
    // source and not about new records as such.
    auto model = openNew();
    const int row = 2;
    ASSERT_EQ(model->records(Side::Assets)[row].categoryName, QStringLiteral("Gold coins"));
    EXPECT_FALSE(model->records(Side::Assets)[row].exchangeRate.has_value());
    EXPECT_EQ(model->records(Side::Assets)[0].exchangeRate, 0.9213);

    // An amount without a rate counts as nothing yet, and the rate field waits for one.
    auto field = model->applyValueEdit(Side::Assets, row, QStringLiteral("3"));
    EXPECT_TRUE(field.enabled);
    EXPECT_EQ(field.text, QString());
    EXPECT_EQ(model->records(Side::Assets)[row].categoryValue, 0.0);
    EXPECT_EQ(model->records(Side::Assets)[row].foreignValue, 3.0);
    EXPECT_FALSE(model->records(Side::Assets)[row].exchangeRate.has_value());
    // A blank rate takes no placeholder either; a typed one converts.
    field = model->applyRateEdit(Side::Assets, row, QStringLiteral("3"), QStringLiteral(" "));
    EXPECT_EQ(model->records(Side::Assets)[row].categoryValue, 0.0);
    field = model->applyRateEdit(Side::Assets, row, QStringLiteral("3"), QStringLiteral("2000"));
    EXPECT_EQ(model->records(Side::Assets)[row].categoryValue, 6000.0);
    EXPECT_EQ(model->records(Side::Assets)[row].exchangeRate, 2000.0);
}

TEST_F(UnpricedRows, AnExistingRowWithoutARateShowsNone)
{
    // The log holds an amount of 3 with a value of 0 and no rate. Since the value is 0, there is
    // no rate to derive from value and amount, unlike a log that was stored with a real value.
    auto record = addRecord(2026, 2, {makeLog(gold, 0, 3)});
    auto model = openExisting(record);
    const int row = int(std::find_if(model->records(Side::Assets).cbegin(), model->records(Side::Assets).cend(),
                                     [](const EntryCategoryValue &r) { return r.categoryName == "Gold coins"; })
                        - model->records(Side::Assets).cbegin());
    const auto content = model->cellContent(Side::Assets, row);
    EXPECT_TRUE(content.rateEnabled);
    EXPECT_EQ(content.rateText, QString());
    EXPECT_FALSE(model->records(Side::Assets)[row].exchangeRate.has_value());

    // Once the service priced gold, its rate is offered.
    m_store->updateExchangeRateFromWSX(QStringLiteral("XAU"), 1.0 / 2000.0);
    auto priced = openNew();
    ASSERT_TRUE(priced->records(Side::Assets)[2].exchangeRate.has_value());
    EXPECT_NEAR(*priced->records(Side::Assets)[2].exchangeRate, 2000.0, 1e-9);
}

// Finds a row by its shown name, for tests where more categories make fixed indexes hard to
// follow. With equal names the first row wins, and -1 means there is none; it must not be used as
// an index.
int rowNamed(const RecordEditorModel &model, Side side, const QString &name)
{
    const QList<EntryCategoryValue> &rows = model.records(side);
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].categoryName == name)
            return i;
    }
    return -1;
}

// Bitcoin with no rate service configured: the amount is the user's holding, but it has no
// value in dollars until a rate is known, and a record is never saved with it as $0.
TEST_F(UnpricedRows, ABitcoinAmountWithoutARateIsNotSavedUntilItsRateIsTyped)
{
    const auto bitcoin = addForeignAsset(QStringLiteral("Bitcoin"), QStringLiteral("XBT"));
    auto model = openNew();
    const int row = rowNamed(*model, Side::Assets, QStringLiteral("Bitcoin"));
    // Stops the test here if the row is missing, since -1 would otherwise be used as an index in
    // the calls below.
    ASSERT_GE(row, 0);

    const auto field = model->applyValueEdit(Side::Assets, row, QStringLiteral("0.35"));
    EXPECT_TRUE(field.enabled);
    EXPECT_EQ(field.text, QString());
    // The amount is kept and shown although it counts for nothing yet, so the user's entry is not
    // lost while the rate is missing. The notice belongs to one side only: liabilities stay
    // silent.
    const auto content = model->cellContent(Side::Assets, row);
    EXPECT_TRUE(content.uncounted);
    EXPECT_TRUE(content.rateEnabled);
    EXPECT_EQ(content.rateText, QString());
    EXPECT_EQ(content.valueText, NWCurrencyFormatter::foreignAmountText(0.35, QStringLiteral("XBT")));
    EXPECT_EQ(model->notice(Side::Assets), QStringLiteral("Bitcoin: no rate, not counted"));
    EXPECT_EQ(model->notice(Side::Liabilities), QString());

    // The refusal has to come before the insertion, so the number of records is compared around
    // it.
    const qsizetype before = store().appData()->nwLogArray().size();
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::noRateMessage(QStringLiteral("Bitcoin")));
    EXPECT_EQ(store().appData()->nwLogArray().size(), before);

    // The amount's text is passed as the field shows it, so the exact 0.35 is kept and only the
    // rate is new. The value becomes 0.35 × 40000 = 14000, and the same edit removes both the mark
    // and the notice.
    model->applyRateEdit(Side::Assets, row, model->valueText(Side::Assets, row), QStringLiteral("40000"));
    EXPECT_FALSE(model->cellContent(Side::Assets, row).uncounted);
    EXPECT_EQ(model->notice(Side::Assets), QString());
    ASSERT_EQ(model->saveRecord(), QString());
    // The log must hold amount, rate and value together, so that a later opening finds a counted
    // amount and does not ask for the rate again.
    const QLX_CategoryLogPtr log = logOf(model->nwLogRecord()->assetLogs(), bitcoin);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->value(), 14000.0);
    EXPECT_EQ(log->foreignValue(), 0.35);
    EXPECT_EQ(log->exchangeRate(), 40000.0);
    EXPECT_EQ(model->nwLogRecord()->assets(), 14000.0);
}

TEST_F(UnpricedRows, AStoredAmountWithoutARateStaysUncountedUntilARateIsKnown)
{
    auto record = addRecord(2026, 2, {makeLog(gold, 0, 3), makeLog(cash, 10)});
    // Asserts the premise on the stored log itself, before any editor has touched it.
    ASSERT_TRUE(record->assetLogs().first()->isUncountedForeignValue());
    auto model = openExisting(record);
    const int row = rowNamed(*model, Side::Assets, QStringLiteral("Gold coins"));
    const auto content = model->cellContent(Side::Assets, row);
    EXPECT_TRUE(content.uncounted);
    EXPECT_EQ(model->records(Side::Assets)[row].foreignValue, 3.0);
    // Refused though nothing was edited: opening and saving such a record would otherwise confirm
    // a total in which the gold is missing.
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::noRateMessage(QStringLiteral("Gold coins")));

    // Once gold is priced, the stored amount is counted at that price on opening.
    m_store->updateExchangeRateFromWSX(QStringLiteral("XAU"), 1.0 / 2000.0);
    auto priced = openExisting(record);
    const EntryCategoryValue &counted = priced->records(Side::Assets)[row];
    EXPECT_NEAR(counted.categoryValue, 6000.0, 1e-6);
    EXPECT_FALSE(priced->cellContent(Side::Assets, row).uncounted);
    EXPECT_NEAR(priced->totalAssets(), 6010.0, 1e-6);
}

// A stored month whose bitcoin and gold amounts carry no rate: the editor calls them not
// counted, so its totals leave them out; the notice and the save's refusal name every such
// row, and a row mended leaves both. An amount stored with a value but no rate was counted
// at the rate its value implies, and still is.
TEST_F(UnpricedRows, TheTotalsLeaveOutEveryUncountedRowAndEachIsNamed)
{
    // Both categories use the same unpriced currency, so what separates them below is only what
    // their logs stored. The old coins have a value of 5000 for 0.1, which implies a rate of
    // 50000, and so they count without any rate from the store.
    const auto bitcoin = addForeignAsset(QStringLiteral("Bitcoin"), QStringLiteral("XBT"));
    const auto coins = addForeignAsset(QStringLiteral("Old coins"), QStringLiteral("XBT"));
    auto counted = openExisting(addRecord(2026, 1, {makeLog(coins, 5000, 0.1)}));
    const int coinsRow = rowNamed(*counted, Side::Assets, QStringLiteral("Old coins"));
    EXPECT_FALSE(counted->isUncounted(counted->records(Side::Assets)[coinsRow]));
    EXPECT_DOUBLE_EQ(*counted->records(Side::Assets)[coinsRow].exchangeRate, 50000.0);
    EXPECT_EQ(counted->totalAssets(), 5000.0);

    // January's old coins have no log in this month and add nothing. Of the three logs here only
    // the cash is countable, so both totals are 10.
    auto record = addRecord(2026, 2, {makeLog(gold, 0, 3), makeLog(bitcoin, 0, 0.1), makeLog(cash, 10)});
    auto model = openExisting(record);
    const int goldRow = rowNamed(*model, Side::Assets, QStringLiteral("Gold coins"));
    const int bitcoinRow = rowNamed(*model, Side::Assets, QStringLiteral("Bitcoin"));
    const int cashRow = rowNamed(*model, Side::Assets, QStringLiteral("Cash"));
    ASSERT_TRUE(model->isUncounted(model->records(Side::Assets)[bitcoinRow]));
    EXPECT_EQ(model->totalAssets(), 10.0);
    EXPECT_EQ(model->totalNW(), 10.0);
    // The notice lists problems in row order, joined by semicolons, while the refusal joins whole
    // sentences with a space. Both must name each row concerned and not stop at the first.
    EXPECT_EQ(model->notice(Side::Assets),
              QStringLiteral("Gold coins: no rate, not counted; Bitcoin: no rate, not counted"));
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::noRateMessage(QStringLiteral("Gold coins")) + QLatin1Char(' ')
                                       + RecordEditorModel::noRateMessage(QStringLiteral("Bitcoin")));

    // Unreadable text adds cash to the notice, ahead of gold because its row comes first. The row
    // keeps its former 10, so the total does not move.
    model->applyValueEdit(Side::Assets, cashRow, QStringLiteral("ten"));
    EXPECT_EQ(model->notice(Side::Assets),
              QStringLiteral("Cash: not a number; Gold coins: no rate, not counted; Bitcoin: no rate, not counted"));
    EXPECT_EQ(model->totalAssets(), 10.0);

    // Each repair takes away just its own entry: with 3 × 2000 counted the total is 6010, and cash
    // and bitcoin remain named. rowProblem() gives the text a save would refuse with, without
    // trying to save.
    model->applyRateEdit(Side::Assets, goldRow, model->valueText(Side::Assets, goldRow), QStringLiteral("2000"));
    EXPECT_EQ(model->totalAssets(), 6010.0);
    EXPECT_EQ(model->notice(Side::Assets), QStringLiteral("Cash: not a number; Bitcoin: no rate, not counted"));
    EXPECT_EQ(model->rowProblem(), RecordEditorModel::notANumberMessage(QStringLiteral("Cash")) + QLatin1Char(' ')
                                       + RecordEditorModel::noRateMessage(QStringLiteral("Bitcoin")));

    // With the last two rows mended the total is 10 + 6000 + 0.1 × 40000 = 10010. Notice and
    // problem text are empty, and only now does the save go through and reach the record.
    model->applyValueEdit(Side::Assets, cashRow, QStringLiteral("10"));
    model->applyRateEdit(Side::Assets, bitcoinRow, model->valueText(Side::Assets, bitcoinRow), QStringLiteral("40000"));
    EXPECT_EQ(model->notice(Side::Assets), QString());
    EXPECT_EQ(model->rowProblem(), QString());
    EXPECT_EQ(model->totalAssets(), 10010.0);
    EXPECT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(record->assets(), 10010.0);
}

// With no rate delivered for the dollar, a dollar row under the euro asks for its rate as
// gold does; a rate the feed delivered is offered and converts.
TEST_F(RecordEditorModelTest, ACurrencyWithNoDeliveredRateAsksForItsRate)
{
    // The base currency is switched before the model opens, which turns the dollar into a foreign
    // currency without a rate of its own.
    setBaseCurrency(QStringLiteral("EUR"));
    const auto dollars = addForeignAsset(QStringLiteral("Brokerage"), QStringLiteral("USD"));
    auto model = openNew();
    const int row = rowNamed(*model, Side::Assets, QStringLiteral("Brokerage"));
    ASSERT_GE(row, 0);
    EXPECT_FALSE(model->records(Side::Assets)[row].exchangeRate.has_value());
    model->applyValueEdit(Side::Assets, row, QStringLiteral("1234.56"));
    EXPECT_TRUE(model->cellContent(Side::Assets, row).uncounted);
    EXPECT_EQ(model->totalAssets(), 0.0);
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::noRateMessage(QStringLiteral("Brokerage")));

    // The delivered figure is dollars per euro, and the row needs euros per dollar: 1 / 1.25 =
    // 0.8. The rates are recalculated before the next editor is opened, so that it is offered the
    // new one.
    ASSERT_TRUE(store().setExchangeRateFor(QStringLiteral("USD"), QStringLiteral("1.25")));
    store().recalculateRates();
    auto delivered = openNew();
    ASSERT_EQ(delivered->records(Side::Assets)[row].exchangeRate, 0.8);
    delivered->applyValueEdit(Side::Assets, row, QStringLiteral("1234.56"));
    EXPECT_FALSE(delivered->cellContent(Side::Assets, row).uncounted);
    // 1234.56 × 0.8 is 987.648, which is rounded up to 987.65.
    EXPECT_DOUBLE_EQ(delivered->totalAssets(), 987.65);
}

TEST_F(ForeignRows, TextThatIsNotANumberIsKeptMarkedAndRefusedByTheSave)
{
    auto model = openNew();
    // A readable value goes in first, so that the loop can tell "kept the former value" from "fell
    // back to 0".
    model->applyValueEdit(Side::Assets, 1, QStringLiteral("1234.56"));
    // The texts cover a stray letter, a word, grouping marks in places where they do not group,
    // and an exponent. "1e5" is refused although a C number parser would accept it.
    for (const char *typed : {"12x", "abc", "12,34,5", "1e5"}) {
        SCOPED_TRACE(typed);
        model->applyValueEdit(Side::Assets, 1, QString::fromLatin1(typed));
        EXPECT_EQ(model->records(Side::Assets)[1].categoryValue, 1234.56);
        const auto content = model->cellContent(Side::Assets, 1);
        EXPECT_TRUE(content.valueUnread);
        EXPECT_EQ(content.valueText, QString::fromLatin1(typed));
        EXPECT_EQ(model->notice(Side::Assets), QStringLiteral("Cash: not a number"));
        EXPECT_EQ(model->saveRecord(), RecordEditorModel::notANumberMessage(QStringLiteral("Cash")));
        EXPECT_FALSE(model->isExistingRecord());
    }
    // An emptied field is 0, and the record saves.
    model->applyValueEdit(Side::Assets, 1, QString());
    EXPECT_EQ(model->records(Side::Assets)[1].categoryValue, 0.0);
    EXPECT_FALSE(model->cellContent(Side::Assets, 1).valueUnread);
    EXPECT_EQ(model->notice(Side::Assets), QString());
    EXPECT_EQ(model->saveRecord(), QString());
}

// A field left as it was shown keeps the amount itself, not its rounded text read back.
TEST_F(ForeignRows, AnUnchangedFieldKeepsTheExactAmount)
{
    // The typed amount has ten decimals, more than the field shows. When the text handed in equals
    // the text shown, the model keeps the number it has.
    auto model = openNew();
    model->applyValueEdit(Side::Assets, 0, QStringLiteral("0.1234567891"));
    const QString shown = model->valueText(Side::Assets, 0);
    // Makes sure the shown text really is shortened; if it held all the digits, reading it back
    // would give the same number and the last check would prove nothing.
    EXPECT_NE(shown.right(4), QStringLiteral("7891")) << shown.toStdString();
    model->applyValueEdit(Side::Assets, 0, shown);
    EXPECT_EQ(model->records(Side::Assets)[0].foreignValue, 0.1234567891);
}

TEST_F(ForeignRows, NearZeroForeignRowShowsAnEmptyRateText)
{
    // A value of just a cent gets an empty rate text although the log stores a rate of 1.0. The
    // field stays enabled, so a rate can still be typed.
    auto record = addRecord(2026, 2, {makeLog(euros, 0.01, 0.01, 1.0)});
    auto model = openExisting(record);
    const auto content = model->cellContent(Side::Assets, 0);
    EXPECT_TRUE(content.rateEnabled);
    EXPECT_EQ(content.rateText, QString());
}

TEST_F(RecordEditorModelTest, KeyboardMovesWithinATableAndOutAtItsEnds)
{
    // Three rows, 0 to 2. Tab moves down and Shift+Tab up; leaving the table at either end gives
    // -1, as does a finish without a movement key. A table without rows answers -1 too, so a
    // caller needs no separate check for it.
    for (const char *name : {"A", "B", "C"})
        addAsset(QString::fromLatin1(name));
    auto model = openNew();
    struct Case {
        int row;
        Movement movement;
        int next;
    } const cases[] = {
        {0, Movement::Tab, 1}, {2, Movement::Tab, -1},     {0, Movement::ShiftTab, -1},
        {2, Movement::ShiftTab, 1}, {1, Movement::None, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(model->nextEditRow(Side::Assets, c.row, c.movement), c.next) << c.row;
    EXPECT_EQ(model->nextEditRow(Side::Liabilities, 0, Movement::Tab), -1);
}

// ---- Saving ------------------------------------------------------------------------------

TEST_F(RecordEditorModelTest, DuplicateMonthIsRefusedAndAFreeMonthSaves)
{
    // The new record opens on March 2026, which is already held. The message is spelled out here,
    // whereas other tests compare with duplicatePeriodMessage(), so a change of wording shows up
    // in this test.
    const auto cash = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 3, {makeLog(cash, 10)});
    auto model = openNew();
    model->applyValueEdit(Side::Assets, 0, QStringLiteral("25"));
    EXPECT_EQ(model->saveRecord(), QStringLiteral("ERROR: A net worth record for this period already exists."));
    EXPECT_EQ(store().appData()->nwLogArray().size(), 1);
    EXPECT_FALSE(model->isExistingRecord());

    // Row 3 is April. The 25 typed before the refusal is still in the model and is what gets
    // saved, so the user does not have to type it again.
    model->setSelectedMonthRow(3);
    ASSERT_EQ(model->saveRecord(), QString());
    ASSERT_EQ(store().appData()->nwLogArray().size(), 2);
    const QLX_NWLogPtr saved = model->nwLogRecord();
    EXPECT_EQ(saved->month(), 4);
    EXPECT_EQ(saved->year(), 2026);
    EXPECT_EQ(saved->TS(), double(DateUtilities::dayStampForMonth(2026, 4)));
    EXPECT_EQ(saved->assets(), 25);
    EXPECT_EQ(saved->nw(), 25);
    EXPECT_EQ(logOf(saved->assetLogs(), cash)->value(), 25);

    // A second save edits the inserted record; it inserts no other.
    ASSERT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(store().appData()->nwLogArray().size(), 2);
}

TEST_F(RecordEditorModelTest, ExistingRecordPeriodChecks)
{
    // A record may be saved in its own month, may not take January from the other record, and may
    // move to the free month of May. After the refusal its month is still 2, so the period is
    // checked before it is written.
    const auto cash = addAsset(QStringLiteral("Cash"));
    addRecord(2026, 1, {makeLog(cash, 1)});
    auto record = addRecord(2026, 2, {makeLog(cash, 2)});

    auto model = openExisting(record);
    EXPECT_EQ(model->saveRecord(), QString()); // its own period: no check
    model->setSelectedMonthRow(0);
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::duplicatePeriodMessage());
    EXPECT_EQ(record->month(), 2);
    model->setSelectedMonthRow(4);
    EXPECT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(record->month(), 5);
    // The date stamp and the month kept in each log repeat the record's period, so a move has to
    // change them together or they would contradict the record.
    EXPECT_EQ(record->TS(), double(DateUtilities::dayStampForMonth(2026, 5)));
    EXPECT_EQ(logOf(record->assetLogs(), cash)->month(), 5);
}

TEST_F(RecordEditorModelTest, RecordThatLeftTheStoreIsRefusedAndLeftUntouched)
{
    // Each way a record can leave the store under an open editor.
    const struct {
        // The functions return nothing because gtest's ASSERT macros leave the function they stand
        // in with a plain return. A failed step therefore ends only the lambda, and the test goes
        // on.
        const char *road;
        std::function<void(NWData &, const QLX_NWLogPtr &)> remove;
    } roads[] = {
        {"deleted", [](NWData &s, const QLX_NWLogPtr &r) { ASSERT_TRUE(s.deleteNWLog(r)); }},
        {"all data deleted", [](NWData &s, const QLX_NWLogPtr &) { ASSERT_EQ(testsupport::deleteAllRecordsAndWait(s), QString()); }},
        // A restore brings back records equal to it, but not the record the editor holds.
        {"restored over", [](NWData &s, const QLX_NWLogPtr &) {
             // The store is saved first so that its file holds the record, and a copy of that file
             // is then restored. The temporary directory lives until the lambda ends, so the
             // restore has to be waited for here.
             ASSERT_EQ(testsupport::saveAndWait(s), QString());
             QTemporaryDir copy;
             const QString path = copy.filePath(QStringLiteral("backup.json"));
             ASSERT_TRUE(QFile::copy(s.dataFilePath(), path));
             ASSERT_EQ(testsupport::restoreAndWait(s, path), QString());
         }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        const auto cash = addAsset(QStringLiteral("Cash"));
        const auto record = addRecord(2026, 2, {makeLog(cash, 2)});
        auto model = openExisting(record);
        // A value and a month are changed before the record goes away. The checks below can then
        // tell whether the refused save wrote any of it: assets must stay 2 and the month 2, not
        // 40 and June.
        model->applyValueEdit(Side::Assets, 0, QStringLiteral("40"));
        model->setSelectedMonthRow(5);
        road.remove(store(), record);
        // Counted after the removal, because the number differs by road: the restore leaves a
        // record in the store, the other two leave none.
        const qsizetype left = store().appData()->nwLogArray().size();

        // An equal record does not satisfy this. The model looks for the very object it was opened
        // on, because edits written to an object outside the store would be lost without a word.
        EXPECT_FALSE(model->storeHoldsRecord());
        EXPECT_EQ(model->saveRecord(), RecordEditorModel::recordGoneMessage());
        EXPECT_EQ(record->assets(), 2);
        EXPECT_EQ(record->month(), 2);
        EXPECT_EQ(store().appData()->nwLogArray().size(), left) << "nothing is inserted in its place";
        // Clears what the restore brought back, so that the next round can add its own record for
        // February 2026.
        ASSERT_EQ(testsupport::deleteAllRecordsAndWait(store()), QString());
    }

    // A new record inserted by a save whose storage failed is held like an edited one.
    const auto cash = addAsset(QStringLiteral("Cash"));
    // After its first save the model holds the inserted record. Deleting that record must lead to
    // the same refusal, not to a second insertion that would bring a deleted month back.
    auto model = openNew();
    ASSERT_EQ(model->saveRecord(), QString());
    ASSERT_TRUE(model->storeHoldsRecord());
    ASSERT_TRUE(store().deleteNWLog(model->nwLogRecord()));
    EXPECT_EQ(model->saveRecord(), RecordEditorModel::recordGoneMessage());
    EXPECT_TRUE(store().appData()->nwLogArray().isEmpty());
    Q_UNUSED(cash);
}

// Pins the day stamp to a number. From 1 January 1900 to 1 January 2024 there are 124 × 365 days
// and 30 leap days, 45290 in all; January and February 2024 add 31 + 29, which gives 45350 for 1
// March.
TEST_F(RecordEditorModelTest, MarchTwentyTwentyFourCountsItsDaysFromNineteenHundred)
{
    addAsset(QStringLiteral("Cash"));
    auto model = openNew();
    model->setSelectedYearRow(38);
    model->setSelectedMonthRow(2);
    ASSERT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(model->nwLogRecord()->TS(), 45350);
}

TEST_F(RecordEditorModelTest, SavedLogsFollowTheRows)
{
    // The rate of 2 keeps the sums easy to follow: 10 euros count as 20, cash adds 7, so assets
    // are 27, and with a loan of 30 the net worth is -3. A negative result is stored as it is.
    setRate(QStringLiteral("EUR"), 2);
    const auto euros = addAsset(QStringLiteral("Euros"));
    euros->setIsForeignCurrency(true);
    euros->setCurrency(QStringLiteral("EUR"));
    const auto cash = addAsset(QStringLiteral("Cash"));
    const auto loan = addLiability(QStringLiteral("Loan"));
    auto model = openNew();
    model->applyValueEdit(Side::Assets, 0, QStringLiteral("10"));
    model->applyValueEdit(Side::Assets, 1, QStringLiteral("7"));
    model->applyValueEdit(Side::Liabilities, 0, QStringLiteral("30"));
    model->setNote(QStringLiteral("bonus month"));
    ASSERT_EQ(model->saveRecord(), QString());
    const QLX_NWLogPtr saved = model->nwLogRecord();
    EXPECT_EQ(saved->note(), QStringLiteral("bonus month"));
    EXPECT_EQ(saved->assets(), 27);
    EXPECT_EQ(saved->liabilities(), 30);
    EXPECT_EQ(saved->nw(), -3);
    const auto euroLog = logOf(saved->assetLogs(), euros);
    EXPECT_EQ(euroLog->value(), 20);
    EXPECT_EQ(euroLog->foreignValue(), 10);
    EXPECT_EQ(euroLog->exchangeRate(), 2);
    const auto cashLog = logOf(saved->assetLogs(), cash);
    // A base row saves neither amount nor rate. Leaving both absent, and not 0 and 1, keeps it
    // distinct from a foreign row when the record is opened again.
    EXPECT_FALSE(cashLog->foreignValue().has_value());
    EXPECT_FALSE(cashLog->exchangeRate().has_value());
    EXPECT_EQ(logOf(saved->liabilityLogs(), loan)->value(), 30);
}

TEST_F(RecordEditorModelTest, EditsGoToTheCategoryOfTheirRowEvenWithEqualNames)
{
    // Names are unique when typed in the category editor, but an imported file may repeat one.
    const auto first = addAsset(QStringLiteral("Savings"));
    const auto second = addAsset(QStringLiteral("Savings"));
    auto model = openNew();
    ASSERT_EQ(model->rowForCategoryID(Side::Assets, second->ID().value()), 1);
    model->applyValueEdit(Side::Assets, 0, QStringLiteral("1"));
    model->applyValueEdit(Side::Assets, 1, QStringLiteral("2"));
    ASSERT_EQ(model->saveRecord(), QString());
    EXPECT_EQ(logOf(model->nwLogRecord()->assetLogs(), first)->value(), 1);
    EXPECT_EQ(logOf(model->nwLogRecord()->assetLogs(), second)->value(), 2);
}

TEST_F(RecordEditorModelTest, SavingKeepsLogsOfHiddenCategoriesThatAreNotShown)
{
    // Both hidden categories hold less than a cent, -3 and 0.004, so they get no row. Their logs
    // must survive a save all the same, or editing an old month would quietly change its totals.
    const auto cash = addAsset(QStringLiteral("Cash"));
    const auto dormant = addAsset(QStringLiteral("Dormant"));
    dormant->setIsHidden(true);
    const auto card = addLiability(QStringLiteral("Card"));
    const auto oldCard = addLiability(QStringLiteral("Old card"));
    oldCard->setIsHidden(true);
    auto record = addRecord(2026, 1, {makeLog(cash, 100), makeLog(dormant, -3)},
                            {makeLog(card, 20), makeLog(oldCard, 0.004)});

    auto model = openExisting(record);
    ASSERT_EQ(model->records(Side::Assets).size(), 1);
    ASSERT_EQ(model->records(Side::Liabilities).size(), 1);
    // The hidden values still count.
    EXPECT_EQ(model->totalAssets(), 97);
    EXPECT_DOUBLE_EQ(model->totalLiabilities(), 20.004);

    model->applyValueEdit(Side::Assets, 0, QStringLiteral("200"));
    model->setSelectedMonthRow(5);
    // An earlier save may still be writing the archive: the kept logs it holds must keep
    // their month, while the record moves to June.
    const auto beingWritten = ArchiveSnapshot::take(*store().appData());
    ASSERT_EQ(model->saveRecord(), QString());
    // The dormant log is still there with its own value but with the new month, and the new total
    // is 200 - 3 = 197.
    ASSERT_TRUE(logOf(record->assetLogs(), dormant));
    EXPECT_EQ(logOf(record->assetLogs(), dormant)->value(), -3);
    EXPECT_EQ(logOf(record->assetLogs(), dormant)->month(), 6);
    ASSERT_TRUE(logOf(record->liabilityLogs(), oldCard));
    EXPECT_EQ(record->assets(), 197);
    EXPECT_DOUBLE_EQ(record->nw().value(), 197 - 20.004);

    // The snapshot still shows January and the cash value of 100. This holds only if the save puts
    // new logs into the record in place of the old ones and does not write to logs the snapshot
    // shares.
    const QLX_NWLog &written = *beingWritten->nwLogArray().first();
    EXPECT_EQ(written.month(), 1);
    EXPECT_EQ(logOf(written.assetLogs(), dormant)->month(), 1);
    EXPECT_EQ(logOf(written.liabilityLogs(), oldCard)->month(), 1);
    EXPECT_EQ(logOf(written.assetLogs(), cash)->value(), 100);
}

// ---- Logs shared with a save being written -------------------------------------------------

// A save's snapshot holds the archive's own category logs while the writer serialises them on
// its thread. No code can change such a log: the records hold pointers to const logs, and the
// snapshot itself is const. Only a log still being made has setters within reach.
template <class LogPtr>
concept SettableLog = requires(LogPtr log) { log->setValue(1.0); };
// A pair that belongs together: the first shows that logs held by records cannot be set, the
// second that the concept does recognise a log that can. Without the second, a renamed setter
// would make the first true for no good reason.
static_assert(!SettableLog<QLX_CategoryLogPtr>);
static_assert(SettableLog<QLX_MutableCategoryLogPtr>);
// Asked of a record that is not const, so that even code allowed to change the record gets only
// pointers to const logs from its lists. The reference is stripped because first() returns one.
static_assert(std::is_same_v<std::remove_cvref_t<decltype(std::declval<QLX_NWLog &>().assetLogs().first())>,
                             QLX_CategoryLogPtr>);
static_assert(std::is_same_v<std::remove_cvref_t<decltype(std::declval<QLX_NWLog &>().liabilityLogs().first())>,
                             QLX_CategoryLogPtr>);
// Looks at the type the returned pointer points to, so the snapshot's own lists cannot be changed
// through it either.
static_assert(std::is_const_v<decltype(ArchiveSnapshot::take(std::declval<const QLX_Model &>()))::element_type>);

// Every way the editor and the category lists change values, made while a save's snapshot is
// waiting for the writer: the snapshot, and the file the writer makes from it, stay what the
// archive was when the save began; the live archive has the edit.
TEST_F(RecordEditorModelTest, EditsAfterASaveBeganLeaveWhatItWritesAsItWas)
{
    const auto cash = addAsset(QStringLiteral("Cash"));
    const auto dollars = addForeignAsset(QStringLiteral("Dollars"), QStringLiteral("USD"));
    // Hidden and below a cent, so the editor shows no row for it. It is there for the case that
    // moves the record, where logs without a row have to take on the new month as well.
    const auto dormant = addAsset(QStringLiteral("Dormant"));
    dormant->setIsHidden(true);
    const auto card = addLiability(QStringLiteral("Card"));
    addRecord(2026, 1, {makeLog(cash, 100), makeLog(dollars, 150, 100, 1.5), makeLog(dormant, 0.004)}, {makeLog(card, 20)});
    const QLX_NWLogPtr record =
        addRecord(2026, 2, {makeLog(cash, 110), makeLog(dollars, 165, 110, 1.5), makeLog(dormant, 0.004)}, {makeLog(card, 30)});
    // Puts archive and file in step before the first case, so that each difference found later
    // comes from the case's own edit.
    ASSERT_EQ(testsupport::saveAndWait(store()), "");

    // Looks rows up by category ID, as the edits have to reach a certain category wherever its row
    // is. It gives -1 when the category has no row.
    const auto rowOf = [](const RecordEditorModel &model, Side side, const QLX_CategoryPtr &category) {
        const auto &rows = model.records(side);
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (rows[r].categoryID == category->ID())
                return int(r);
        return -1;
    };
    // Opens a new editor for each edit and takes it through a whole save, because it is the save
    // that replaces the record's logs. It returns nothing, as the ASSERT inside requires.
    const auto editAndSave = [&](const std::function<void(RecordEditorModel &)> &edit) {
        auto model = openExisting(record);
        edit(*model);
        ASSERT_EQ(model->saveRecord(), QString());
        model->recordSaved();
    };
    struct Case {
        const char *name;
        std::function<void()> edit;
    };
    // The cases run in this order on one store, and each starts from what the one before left. The
    // deletion of the dormant category comes last because the move to another month needs its
    // logs.
    const Case cases[] = {
        {"an asset's value typed",
         [&] { editAndSave([&](RecordEditorModel &m) { m.applyValueEdit(Side::Assets, rowOf(m, Side::Assets, cash), QStringLiteral("999")); }); }},
        {"a foreign amount and its rate typed",
         [&] {
             editAndSave([&](RecordEditorModel &m) {
                 m.applyRateEdit(Side::Assets, rowOf(m, Side::Assets, dollars), QStringLiteral("200"), QStringLiteral("2.5"));
             });
         }},
        {"a liability's value typed",
         [&] {
             editAndSave([&](RecordEditorModel &m) { m.applyValueEdit(Side::Liabilities, rowOf(m, Side::Liabilities, card), QStringLiteral("5")); });
         }},
        {"the record moved to another month, its hidden logs with it",
         [&] { editAndSave([](RecordEditorModel &m) { m.setSelectedMonthRow(m.selectedMonthRow() + 3); }); }},
        {"a category added, with a log in every record", [&] { addAsset(QStringLiteral("Late")); }},
        {"a category deleted, with its logs", [&] { store().deleteAssetCategory(store().getAsset(*dormant->ID())); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The bytes of the archive before the edit are the measure for everything below: the
        // snapshot and the file are both compared with them.
        const QByteArray before = *DataFileWriter::serialize(*store().appData());
        // The first half of a save: it takes the snapshot but writes nothing yet. The edit comes
        // between this call and writePreparedSave(), which stands for a writer that gets its turn
        // late.
        const NWData::PreparedSave save = store().prepareSave();
        ASSERT_TRUE(save.snapshot);
        // Value and month of each log in one flat list. Optionals are used because a log may have
        // no value; the months are included because moving a record changes them and leaves the
        // values alone.
        QList<std::optional<double>> valuesTaken;
        for (const QLX_NWLogPtr &taken : save.snapshot->nwLogArray())
            for (const QLX_CategoryLogPtr &log : taken->assetLogs() + taken->liabilityLogs())
                valuesTaken << log->value() << log->month();

        c.edit();
        // Without a real change to the live archive the comparisons below would hold for any code,
        // so an edit that did nothing stops the test here.
        ASSERT_NE(*DataFileWriter::serialize(*store().appData()), before) << "the edit reached the archive";

        // Walks the same log objects a second time. A log changed in place would show up here,
        // even if the lists that hold it were left as they were.
        QList<std::optional<double>> valuesNow;
        for (const QLX_NWLogPtr &taken : save.snapshot->nwLogArray())
            for (const QLX_CategoryLogPtr &log : taken->assetLogs() + taken->liabilityLogs())
                valuesNow << log->value() << log->month();
        EXPECT_EQ(valuesNow, valuesTaken);
        // Goes beyond values and months: the whole serialised text must be the same, which also
        // covers the categories and the number of logs after an addition or a deletion.
        EXPECT_EQ(*DataFileWriter::serialize(*save.snapshot), before);
        // Written only now, after the edit, and from the prepared save alone. The file must match
        // the archive as it was when the save began.
        ASSERT_EQ(NWData::writePreparedSave(save), "");
        QFile written(store().dataFilePath());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), before);
        // The edit is the file's after the next save.
        ASSERT_EQ(testsupport::saveAndWait(store()), "");
    }
}

} // namespace

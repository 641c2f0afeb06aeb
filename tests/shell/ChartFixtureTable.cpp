/*
 * Builds named sets of made-up household records that charts can be drawn from. Each table entry
 * pairs a name with a function that prepares the store, adds categories and then writes monthly
 * records against those categories, some also setting display preferences. Nothing is written
 * until a caller runs an entry's function with its own store and preferences. The figures come
 * from fixed formulas or arrays, so the same entry yields the same amounts on each run.
 */
#include "ChartFixtureTable.h"

#include "model/NWData.h"
#include "model/QLX_CategoryLog.h"
#include "model/QLX_Model.h"
#include "platform/Preferences.h"

#include <QDate>
#include <cmath>

namespace {

using Values = QList<std::pair<QLX_CategoryPtr, double>>;

// Writes one month. The record's totals are summed from the category amounts passed in, so totals
// and logs cannot disagree, and an empty list gives a total of zero.
void addRecord(NWData &store, int year, int month, const Values &assets, const Values &liabilities)
{
    QLX_NWLogPtr record = store.insertNewNWLog();
    record->setYear(year);
    record->setMonth(month);
    // Adds into the caller's total while it builds the list, so each total has to start at zero
    // and may be stored only after its list has been built.
    auto logs = [&](const Values &values, double &total) {
        QList<QLX_CategoryLogPtr> list;
        for (const auto &[category, value] : values) {
            auto log = std::make_shared<QLX_CategoryLog>();
            // A log refers to its category by ID alone, so the category must already have been
            // inserted in the store.
            log->setCategoryID(category->ID());
            log->setYear(year);
            log->setMonth(month);
            log->setValue(value);
            list << log;
            total += value;
        }
        return list;
    };
    double a = 0.0, l = 0.0;
    record->setAssetLogs(logs(assets, a));
    record->setLiabilityLogs(logs(liabilities, l));
    record->setAssets(a);
    record->setLiabilities(l);
    // Liabilities are passed as positive amounts and subtracted here: 310000 of assets against
    // 439271 owed gives -129271.
    record->setNw(a - l);
}

void begin(NWData &store)
{
    // Runs before the fixtures' first use of appData(), so begin() has to stay the first call of
    // each fixture.
    store.getApplicationData();
    store.appData()->setBaseCurrency(QStringLiteral("USD"));
}

void showGoal(NWData &store, platform::Preferences &preferences, double goal)
{
    // The goal amount belongs to the store's data while the switch that shows it is a preference,
    // so both objects are needed.
    store.appData()->setNetWorthGoal(goal);
    preferences.setValue(QStringLiteral("nwShowGoal"), true);
}

// Months from `first`, `count` of them, each with a net worth from `nw(i)`: a house and
// savings on one side, a mortgage and a card on the other.
void monthly(NWData &store, QDate first, int count, const std::function<double(int)> &nw)
{
    // The categories are made once, ahead of the loop, so that each month's logs point to the same
    // five IDs.
    const QLX_CategoryPtr house = store.insertNewAssetCategory(QStringLiteral("House"), QString());
    const QLX_CategoryPtr savings = store.insertNewAssetCategory(QStringLiteral("Savings \U0001F3E6"), QString());
    const QLX_CategoryPtr car = store.insertNewAssetCategory(QStringLiteral("Car"), QString());
    const QLX_CategoryPtr mortgage = store.insertNewLiabilityCategory(QStringLiteral("Mortgage"), QString());
    const QLX_CategoryPtr card = store.insertNewLiabilityCategory(QStringLiteral("Credit card"), QString());
    for (int i = 0; i < count; ++i) {
        // addMonths carries over the year end: November 2023 plus 2 is January 2024.
        const QDate month = first.addMonths(i);
        const double assets = 310000 + 900 * i;
        // Liabilities are worked backwards from the wanted net worth. They stay positive only
        // while nw(i) is below the assets: in "positive", month 35 has 341500 of assets and a net
        // worth of 297000, leaving 44500 owed.
        const double liabilities = assets - nw(i);
        // The shares on each side add up to 1, so the record's net worth comes back as nw(i),
        // apart from rounding.
        addRecord(store, month.year(), month.month(),
                  {{house, assets * 0.8}, {savings, assets * 0.15}, {car, assets * 0.05}},
                  {{mortgage, liabilities * 0.9}, {card, liabilities * 0.1}});
    }
}

} // namespace

const QList<ChartFixtureTable::Fixture> &ChartFixtureTable::all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<Fixture> fixtures{
        {"positive", [](NWData &store, platform::Preferences &) {
             begin(store);
             monthly(store, QDate(2022, 1, 1), 36, [](int i) { return 150000.0 + 4200.0 * i; });
         }},
        {"crossing-zero", [](NWData &store, platform::Preferences &preferences) {
             begin(store);
             // Changes sign three times: up in March 2024, down in September and up again in
             // November.
             const double nw[] = {-129271, -98000, -61000, -20500, 15000, 42000, 80400,
                                  125944,  91000,  30500,  -15200, -40100, 2500,  64350};
             // The count must not exceed the array's fourteen values. Capturing the local array by
             // reference works because monthly() makes its calls before it returns.
             monthly(store, QDate(2023, 11, 1), 14, [&nw](int i) { return nw[i]; });
             showGoal(store, preferences, 1000000);
             // The projection of the last months runs on past the records.
             preferences.setValue(QStringLiteral("nwShowTrend"), true);
             preferences.setValue(QStringLiteral("nwPastRecords"), 6);
             preferences.setValue(QStringLiteral("nwFutureRecords"), 6);
         }},
        {"all-negative", [](NWData &store, platform::Preferences &) {
             begin(store);
             // Reaches only -51100 in the last month; a count above 50 would bring in a positive
             // one.
             monthly(store, QDate(2021, 6, 1), 40, [](int i) { return -250000.0 + 5100.0 * i; });
         }},
        {"one-year", [](NWData &store, platform::Preferences &) {
             begin(store);
             monthly(store, QDate(2025, 1, 1), 6, [](int i) { return 42000.0 + 800.0 * i; });
         }},
        {"goal-far-above", [](NWData &store, platform::Preferences &preferences) {
             begin(store);
             monthly(store, QDate(2024, 3, 1), 18, [](int i) { return 51000.0 + 650.0 * i; });
             showGoal(store, preferences, 25000000);
         }},
        {"150-categories", [](NWData &store, platform::Preferences &) {
             begin(store);
             QList<QLX_CategoryPtr> assets, liabilities;
             // Padding to three digits, as in "Account 001", keeps alphabetical order the same as
             // numerical order.
             for (int i = 0; i < 150; ++i)
                 assets << store.insertNewAssetCategory(QStringLiteral("Account %1").arg(i + 1, 3, 10, QLatin1Char('0')), QString());
             for (int i = 0; i < 20; ++i)
                 liabilities << store.insertNewLiabilityCategory(QStringLiteral("Loan %1").arg(i + 1), QString());
             for (int m = 0; m < 3; ++m) {
                 Values a, l;
                 // Amounts fall off steeply, from 200000 to 100000 to about 1333 for the last
                 // account, giving a few large shares and a long tail.
                 for (int i = 0; i < assets.size(); ++i)
                     a.append({assets[i], 200000.0 / (1 + i) + 50.0 * m});
                 for (int i = 0; i < liabilities.size(); ++i)
                     l.append({liabilities[i], 30000.0 / (1 + i)});
                 // Covers September to November 2025. The month is a plain sum with no carry into
                 // the next year, so m may not go past 3.
                 addRecord(store, 2025, 9 + m, a, l);
             }
         }},
        {"110-categories", [](NWData &store, platform::Preferences &preferences) {
             // A household with many accounts of much the same size: none holds 2 % of the whole.
             begin(store);
             QList<QLX_CategoryPtr> assets;
             for (int i = 0; i < 110; ++i) {
                 const QString name = i == 3 ? QStringLiteral("Brokerage: index funds, bonds and a few single stocks 📈 lt")
                     : i == 7 ? QStringLiteral("Sparkonto bei der Kreissparkasse Köln – Notgroschen für Repar")
                              : QStringLiteral("Account %1").arg(i + 1, 3, 10, QLatin1Char('0'));
                 // left(60) counts UTF-16 units, so an emoji such as the one above uses two of the
                 // sixty.
                 assets << store.insertNewAssetCategory(name.left(60), QString());
             }
             const QLX_CategoryPtr loan = store.insertNewLiabilityCategory(QStringLiteral("Mortgage"), QString());
             for (int m = 0; m < 4; ++m) {
                 Values a;
                 // 37 and 110 share no factor, so the remainder takes each value from 0 to 109
                 // once, in scattered order. In the first month amounts run from 18000 to 28573
                 // out of 2561515, so the largest holds about 1.1 %.
                 for (int i = 0; i < assets.size(); ++i)
                     a.append({assets[i], 18000.0 + 97.0 * ((i * 37) % 110) + 120.0 * m});
                 addRecord(store, 2025, 8 + m, a, {{loan, 310000.0 - 1500.0 * m}});
             }
             preferences.setValue(QStringLiteral("PieDisplayType"), 1);
         }},
        {"long-names", [](NWData &store, platform::Preferences &) {
             begin(store);
             const QStringList names{
                 QStringLiteral("Retirement account at the employer's pension fund \U0001F474 (Zurich)"),
                 QStringLiteral("Apartment in Lisbon, rented out through the agency \U0001F3E0 2019"),
                 QStringLiteral("Sparkonto bei der Kreissparkasse Köln – Notgroschen für Reparaturen"),
                 QStringLiteral("日本の銀行口座 — 東京三菱UFJ銀行 普通預金 円建て 給与振込用 口座番号 1234567"),
                 QStringLiteral("Brokerage: index funds, bonds and a few single stocks 📈 long term"),
                 QStringLiteral("Collection of vintage watches and a car kept in the garage 🚗⌚"),
             };
             QList<QLX_CategoryPtr> assets, liabilities;
             for (const QString &name : names)
                 assets << store.insertNewAssetCategory(name.left(60), QString());
             liabilities << store.insertNewLiabilityCategory(
                 QStringLiteral("Mortgage on the apartment in Lisbon, fixed rate until 2034 🏦").left(60), QString());
             liabilities << store.insertNewLiabilityCategory(
                 QStringLiteral("Student loan from the university years, repaid monthly by order").left(60), QString());
             for (int m = 0; m < 8; ++m) {
                 Values a, l;
                 for (int i = 0; i < assets.size(); ++i)
                     a.append({assets[i], 180000.0 / (1 + i) + 1000.0 * m});
                 l.append({liabilities[0], 210000.0 - 2000.0 * m});
                 l.append({liabilities[1], 24000.0 - 500.0 * m});
                 // 4 is May counted from zero: m = 0 gives May 2024 and m = 7 gives December. The
                 // division would carry a ninth month into January 2025.
                 addRecord(store, 2024 + (4 + m) / 12, (4 + m) % 12 + 1, a, l);
             }
         }},
    };
    return fixtures;
}

// The currency table, the rate table in base-currency units and its rebuilds, and the
// locale each currency is formatted in.
#include "model/CurrencyLocale.h"
#include "model/CurrencyTable.h"
#include "model/RateTable.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

// Pins the user's locale for one test: rate tables built without a base currency follow it.
class DefaultLocale {
public:
    // The body runs after m_saved is initialised, so the locale in force before the test is
    // already recorded when the default is replaced.
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    // Runs at the end of the enclosing scope, also when an ASSERT returns early, so a pinned
    // locale does not leak into later tests.
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale is a copy of the current default. Initialising it any later
    // than the constructor's body would record the pinned locale instead.
    QLocale m_saved;
};

} // namespace

// Checks the row list and the table keyed by code together: both must hold 44 entries, and since a
// key occurs once in the table, this also speaks against a code listed twice.
TEST(CurrencyTable, HoldsTheFortyFourCurrenciesWithTheirStartingRates)
{
    const auto currencies = CurrencyTable::makeSupportedCurrencies();
    ASSERT_EQ(currencies.size(), 44);
    ASSERT_EQ(CurrencyTable::rows().size(), 44);
    for (auto it = currencies.cbegin(); it != currencies.cend(); ++it) {
        EXPECT_EQ(it.value()->ShortName(), it.key());
        EXPECT_EQ(it.value()->ImageName(), it.key());
        // A rebuild divides the base's rate by the row's rate, so a zero here would turn into an
        // infinite exchange rate.
        EXPECT_GT(it.value()->exchangeRate(), 0.0) << it.key().toStdString();
    }
    const auto jpy = currencies.value("JPY");
    EXPECT_EQ(jpy->Symbol(), QString::fromUtf8("¥"));
    EXPECT_EQ(jpy->FullName(), "Japanese yen");
    // Starting rates are units of the currency for one euro: 143 yen buy what one euro buys.
    EXPECT_DOUBLE_EQ(jpy->exchangeRate(), 143.0);
    EXPECT_EQ(jpy->localeID(), "ja");
    EXPECT_EQ(currencies.value("SAR")->Symbol(), QString::fromUtf8("ر.س"));
    // An empty identifier means the row names no locale; the locale test below skips such rows.
    EXPECT_EQ(currencies.value("EUR")->localeID(), "");
    // Gold and bitcoin start at 1.0, the same as the euro, so until the rate service prices them a
    // rebuild values one unit like one euro.
    EXPECT_DOUBLE_EQ(currencies.value("XAU")->exchangeRate(), 1.0);
    EXPECT_DOUBLE_EQ(currencies.value("XBT")->exchangeRate(), 1.0);
}

TEST(CurrencyTable, EveryNamedLocaleIsOneQtKnowsAndUsesThatCurrency)
{
    // Catches misspelt identifiers ("zn-cn", "sr_Latin_RS"), which fall back to another
    // language, script or the C locale.
    for (const auto &row : CurrencyTable::rows()) {
        const QString localeID = QString::fromLatin1(row.localeID);
        if (localeID.isEmpty())
            continue;
        const QLocale locale(localeID);
        // An identifier that Qt cannot match ends up as the C locale, so this catches the unknown
        // ones; the currency check after it catches locales that exist but belong to another
        // country.
        EXPECT_NE(locale, QLocale::c()) << row.code;
        EXPECT_EQ(locale.currencySymbol(QLocale::CurrencyIsoCode), QString::fromLatin1(row.code))
            << row.code;
    }
    // The loop can't tell apart locales that share a currency: a wrong language for China or
    // Cyrillic script for Serbia would still give CNY or RSD. These two are therefore checked by
    // language and script.
    EXPECT_EQ(QLocale(*CurrencyTable::localeIDFor("CNY")).language(), QLocale::Chinese);
    EXPECT_EQ(QLocale(*CurrencyTable::localeIDFor("RSD")).script(), QLocale::LatinScript);
}

TEST(CurrencyLocale, FollowsTheFallbackChain)
{
    // Canadian French also uses the Canadian dollar, so getting en_CA for CAD shows that the
    // table's row wins over a user's locale that would fit as well.
    const DefaultLocale pinned(QLocale(QLocale::French, QLocale::Canada));
    // A supported currency: the locale its row names, whatever the user's own.
    EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("CAD").name(), "en_CA");
    EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("RSD").script(), QLocale::LatinScript);
    EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("CNY").name(), "zh_CN");
    // A supported row without a locale: the neutral C locale.
    EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("XAU"), QLocale::c());
    // Not in the table: some locale that uses the currency.
    EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("UAH").currencySymbol(QLocale::CurrencyIsoCode),
              "UAH");
    // Nothing uses the code: still a locale, never none.
    EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("QQQ"), QLocale::c());
    // An empty code ends the same way as an unknown one.
    EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode(""), QLocale::c());
}

TEST(CurrencyLocale, PrefersTheUsersOwnLocaleAmongThoseSharingACurrency)
{
    {
        // Qt lists ru_UA before uk_UA; a Ukrainian user gets their own.
        const DefaultLocale pinned(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("UAH").name(), "uk_UA");
    }
    {
        // This user's locale does not use the hryvnia, so it gives no preference and the first
        // match in Qt's list is taken.
        const DefaultLocale pinned(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("UAH").name(), "ru_UA");
    }
    // Within the table the row's locale holds, whoever the user is.
    const DefaultLocale pinned(QLocale(QLocale::Italian, QLocale::Switzerland));
    // Italian Swiss uses the franc too, yet the row's German Swiss locale is returned: the user's
    // preference counts for codes outside the table.
    EXPECT_EQ(CurrencyLocale::findLocaleByCurrencyCode("CHF").name(), "de_CH");
}

// One expectation: how many units of base one unit of code is worth.
struct RowCase {
    const char *base;
    const char *code;
    double expected;
};

class RateTableFromEuroRates : public ::testing::TestWithParam<RowCase> {};

// Each case starts from a fresh table, so the rates come from the starting euro rates alone, with
// no feed or service involved.
TEST_P(RateTableFromEuroRates, HoldsBaseUnitsPerUnit)
{
    RateTable rates;
    rates.exchangeRateUpdateOnBaseCurrencyChange(GetParam().base);
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor(GetParam().code), GetParam().expected);
}

// The expected value is the base's euro rate divided by the currency's. For a dollar base, one yen
// is 1.1915 / 143.0, about 0.0083 dollars; for a pound base, one dollar is 0.7827 / 1.1915, about
// 0.657 pounds. The base itself and a code without a row both give 1.0.
INSTANTIATE_TEST_SUITE_P(
    StartingRates, RateTableFromEuroRates,
    ::testing::Values(RowCase{"USD", "EUR", 1.1915}, RowCase{"USD", "JPY", 1.1915 / 143.0},
                      RowCase{"USD", "USD", 1.0}, RowCase{"EUR", "USD", 1.0 / 1.1915},
                      RowCase{"EUR", "EUR", 1.0}, RowCase{"EUR", "GBP", 1.0 / 0.7827},
                      RowCase{"GBP", "USD", 0.7827 / 1.1915}, RowCase{"USD", "XAU", 1.1915},
                      RowCase{"EUR", "QQQ", 1.0}));

TEST(RateTable, StartsEmptyWithBothFlagsDown)
{
    RateTable rates;
    EXPECT_TRUE(rates.exchangeRates().isEmpty());
    EXPECT_FALSE(rates.supportsForeignCurrencies());
    EXPECT_FALSE(rates.exchangeRateIsUpToDate());
    EXPECT_TRUE(rates.localCurrencyCode().isEmpty());
    EXPECT_EQ(rates.localCurrency(), nullptr);
    // The supported currencies are there from construction; the rate rows need a base first.
    EXPECT_EQ(rates.supportedCurrencies().size(), 44);
}

TEST(RateTable, ChangingTheBaseReplacesTheWholeTable)
{
    RateTable rates;
    rates.exchangeRateUpdateOnBaseCurrencyChange("USD");
    // The 44 supported currencies less the base, which gets no row of its own.
    ASSERT_EQ(rates.exchangeRates().size(), 43);
    EXPECT_FALSE(rates.exchangeRates().contains("USD"));
    EXPECT_EQ(rates.localCurrency()->ShortName(), "USD");
    // Taken before the switch, to show afterwards that the euro's row was replaced and not carried
    // over.
    const auto oldEuroRow = rates.exchangeRates().value("EUR");

    rates.exchangeRateUpdateOnBaseCurrencyChange("GBP");
    EXPECT_EQ(rates.exchangeRates().size(), 43);
    EXPECT_TRUE(rates.exchangeRates().contains("USD"));
    EXPECT_FALSE(rates.exchangeRates().contains("GBP"));
    EXPECT_NE(rates.exchangeRates().value("EUR"), oldEuroRow);
    // The pound's 0.7827 per euro divided by the euro's own 1.0.
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("EUR"), 0.7827);
    EXPECT_EQ(rates.localCurrency()->ShortName(), "GBP");
    EXPECT_TRUE(rates.supportsForeignCurrencies());
    // Neither the code the table was set up for nor the flag moves with a base change.
    EXPECT_TRUE(rates.localCurrencyCode().isEmpty());
}

TEST(RateTable, AnUnsupportedBaseLeavesTheTableEmptyAndEveryRateOne)
{
    RateTable rates;
    rates.exchangeRateUpdateOnBaseCurrencyChange("USD");
    // A base outside the supported table has no euro rate to divide, so the old dollar rows are
    // cleared rather than left to be read as hryvnia rates.
    rates.exchangeRateUpdateOnBaseCurrencyChange("UAH");
    EXPECT_TRUE(rates.exchangeRates().isEmpty());
    EXPECT_FALSE(rates.supportsForeignCurrencies());
    // With no rows left, the lookup falls back to 1.0 for the former base, the new one and unknown
    // codes alike.
    for (const char *code : {"EUR", "USD", "UAH", "XAU"})
        EXPECT_DOUBLE_EQ(rates.getExchangeRateFor(code), 1.0) << code;
    // The row last used stays, as nothing replaces it.
    EXPECT_EQ(rates.localCurrency()->ShortName(), "USD");

    // No base at all changes nothing.
    rates.exchangeRateUpdateOnBaseCurrencyChange("EUR");
    // An empty base is ignored, unlike an unsupported one, which clears the table: the 43 rows
    // built for the euro remain.
    rates.exchangeRateUpdateOnBaseCurrencyChange("");
    EXPECT_EQ(rates.exchangeRates().size(), 43);
}

TEST(RateTable, SetExchangeRatesFollowsTheLocaleWithoutABase)
{
    RateTable rates;
    // Raised first so that the check below can see setExchangeRates lower it again.
    rates.setExchangeRateIsUpToDate(true);
    // The first argument is the base and the second the currency to use when the base is empty, so
    // the franc becomes the base here.
    rates.setExchangeRates("", "CHF");
    EXPECT_EQ(rates.localCurrencyCode(), "CHF");
    EXPECT_TRUE(rates.supportsForeignCurrencies());
    EXPECT_FALSE(rates.exchangeRateIsUpToDate());
    // The franc's starting 1.2016 per euro over the euro's 1.0.
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("EUR"), 1.2016);

    ASSERT_TRUE(rates.setExchangeRateFor("EUR", "1.0"));
    ASSERT_TRUE(rates.setExchangeRateFor("CHF", "1.1"));
    // An empty base keeps the franc chosen above, so the euro becomes 1.1 / 1.0.
    rates.recalculateRates("");
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("EUR"), 1.1);

    // When both arguments are given, the base wins over the locale's currency.
    rates.setExchangeRates("SEK", "CHF");
    EXPECT_EQ(rates.localCurrencyCode(), "SEK");
    EXPECT_FALSE(rates.exchangeRates().contains("SEK"));

    // With neither code there is nothing to build from, so the table is emptied and the support
    // flag drops. This differs from exchangeRateUpdateOnBaseCurrencyChange, where an empty base
    // leaves the table alone.
    rates.setExchangeRates("", "");
    EXPECT_TRUE(rates.exchangeRates().isEmpty());
    EXPECT_FALSE(rates.supportsForeignCurrencies());
}

// A feed rate is stored with the supported currency at once, while the row in use keeps its value
// until recalculateRates. This lets a whole feed be taken in before any row changes.
TEST(RateTable, FeedRatesReachTheTableOnlyAtTheNextRecalculation)
{
    RateTable rates;
    rates.exchangeRateUpdateOnBaseCurrencyChange("EUR");
    EXPECT_TRUE(rates.setExchangeRateFor("USD", "1.25"));
    EXPECT_DOUBLE_EQ(rates.supportedCurrencies().value("USD")->exchangeRate(), 1.25);
    // Still the starting rate, about 0.839 euros per dollar; the recalculation below brings it to
    // 1 / 1.25 = 0.8.
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("USD"), 1.0 / 1.1915);
    rates.recalculateRates("EUR");
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("USD"), 1.0 / 1.25);
    EXPECT_FALSE(rates.setExchangeRateFor("UAH", "40.0"));
    EXPECT_FALSE(rates.supportedCurrencies().contains("UAH"));
}

TEST(RateTable, BadFeedRatesAreIgnoredAndThePreviousRateStays)
{
    RateTable rates;
    rates.exchangeRateUpdateOnBaseCurrencyChange("EUR");
    // Covers text that is no number, a decimal comma, trailing characters, values that are not
    // positive, and values that are not finite; 1e400 is well formed but exceeds what a double can
    // hold.
    for (const char *text : {"", "abc", "1,25", "0", "-1.2", "inf", "nan", "1e400", "1.2x"}) {
        EXPECT_FALSE(rates.setExchangeRateFor("USD", text)) << text;
        EXPECT_DOUBLE_EQ(rates.supportedCurrencies().value("USD")->exchangeRate(), 1.1915) << text;
    }
    // Rebuilding after the refusals shows that none of the bad values was stored for later use.
    rates.recalculateRates("EUR");
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("USD"), 1.0 / 1.1915);
    // A rebuild for a base whose own rate was refused still divides by a sound number.
    rates.exchangeRateUpdateOnBaseCurrencyChange("USD");
    // The dollar's retained 1.1915 divided by the euro's 1.0.
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("EUR"), 1.1915);
}

TEST(RateTable, ServiceRatesAreStoredAsReciprocals)
{
    RateTable rates;
    rates.exchangeRateUpdateOnBaseCurrencyChange("USD");
    // The service quotes units of the currency per unit of the base, the inverse of what a row
    // holds: 0.7827 pounds per dollar is stored as about 1.278 dollars per pound. It takes effect
    // without a recalculation, unlike a feed rate.
    EXPECT_TRUE(rates.updateExchangeRateFromWSX("GBP", 0.7827));
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("GBP"), 1.0 / 0.7827);
    EXPECT_TRUE(rates.updateExchangeRateFromWSX("XAU", 0.0005));
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("XAU"), 2000.0);
    // Bitcoin above a hundred thousand dollars is a rate below 0.00001, and still a rate.
    EXPECT_TRUE(rates.updateExchangeRateFromWSX("XBT", 0.000005));
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("XBT"), 200000.0);
    // No row is made for the base or an unknown code.
    EXPECT_FALSE(rates.updateExchangeRateFromWSX("USD", 1.0));
    EXPECT_FALSE(rates.updateExchangeRateFromWSX("UAH", 40.0));
    EXPECT_FALSE(rates.exchangeRates().contains("USD"));
    EXPECT_FALSE(rates.exchangeRates().contains("UAH"));
}

TEST(RateTable, ServiceRatesThatAreNotPositiveAndFiniteAreIgnored)
{
    RateTable rates;
    rates.exchangeRateUpdateOnBaseCurrencyChange("USD");
    const double before = rates.getExchangeRateFor("XBT");
    // The smallest denormal is itself positive and finite, but its reciprocal overflows to
    // infinity, so testing the incoming rate alone would not be enough.
    for (double bad : {0.0, -0.5, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::denorm_min()}) {
        EXPECT_FALSE(rates.updateExchangeRateFromWSX("XBT", bad)) << bad;
        EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("XBT"), before) << bad;
    }
}

TEST(RateTable, RecalculationKeepsGoldAndBitcoinFromTheRateService)
{
    RateTable rates;
    rates.exchangeRateUpdateOnBaseCurrencyChange("USD");
    rates.updateExchangeRateFromWSX("XAU", 0.0005);
    rates.updateExchangeRateFromWSX("XBT", 0.00001);
    // The pound is priced by the service as well, to show that its row, unlike those of gold and
    // bitcoin, is rebuilt from the feed: about 1.402 dollars instead of 1 / 0.8 = 1.25.
    rates.updateExchangeRateFromWSX("GBP", 0.8);
    rates.setExchangeRateFor("GBP", "0.85");
    rates.setExchangeRateFor("JPY", "150.0");
    rates.recalculateRates("USD");

    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("XAU"), 2000.0);
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("XBT"), 100000.0);
    // The feed priced the pound after the service did: the feed's value wins.
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("GBP"), 1.1915 / 0.85);
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("JPY"), 1.1915 / 150.0);

    // A second feed round still keeps them.
    rates.recalculateRates("USD");
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("XAU"), 2000.0);

    // A new base makes the service rates meaningless: they go back to the euro-rate rows.
    rates.exchangeRateUpdateOnBaseCurrencyChange("EUR");
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("XAU"), 1.0);
    // The recalculation must not bring back the 2000.0, which was a price in dollars and would be
    // wrong in euros.
    rates.recalculateRates("EUR");
    EXPECT_DOUBLE_EQ(rates.getExchangeRateFor("XAU"), 1.0);
}

TEST(RateTable, RecalculationDoesNothingWithoutForeignCurrencySupport)
{
    RateTable rates;
    // Naming a base is not enough: while the support flag is down the call builds no rows.
    rates.recalculateRates("USD");
    EXPECT_TRUE(rates.exchangeRates().isEmpty());

    rates.setExchangeRates("", "CHF");
    rates.recalculateRates("");
    EXPECT_EQ(rates.localCurrency()->ShortName(), "CHF");
    // Once support is on, a base passed to the recalculation replaces the current one.
    rates.recalculateRates("USD");
    EXPECT_EQ(rates.localCurrency()->ShortName(), "USD");
    EXPECT_FALSE(rates.exchangeRates().contains("USD"));
    // Recalculating leaves the up-to-date flag down; the test for a locale without a base raises
    // it through its own setter.
    EXPECT_FALSE(rates.exchangeRateIsUpToDate());
}

TEST(RateTable, CurrencyFromCodeFindsOnlySupportedRows)
{
    RateTable rates;
    // An ASSERT, since the next line dereferences the result. No base has been set, so the lookup
    // works on the supported currencies and not on the rate rows.
    ASSERT_NE(rates.currencyFromCode("ISK"), nullptr);
    EXPECT_EQ(rates.currencyFromCode("ISK")->FullName(), QString::fromUtf8("Iceland Króna"));
    EXPECT_EQ(rates.currencyFromCode("UAH"), nullptr);
    EXPECT_EQ(rates.currencyFromCode(""), nullptr);
}

// A row counts only when what it is made of was delivered: the feed's euro rates of both the
// currency and the base, or the rate service's rate in this base. The euro is one euro.
TEST(RateTable, ARowCountsOnlyWhenItsRatesWereDelivered)
{
    struct Case {
        const char *name;
        const char *base;
        // Applied after the base is set and before the recalculation.
        std::function<void(RateTable &)> deliver;
        QStringList counted;
        // Both lists are samples: a code in neither is not checked.
        QStringList notCounted;
    };
    const Case cases[] = {
        {"nothing delivered", "EUR", [](RateTable &) {}, {"EUR"}, {"USD", "GBP", "HRK", "XAU", "XBT"}},
        {"the feed's dollar", "EUR", [](RateTable &r) { r.setExchangeRateFor("USD", "1.05"); }, {"USD"},
         {"GBP", "HRK"}},
        {"the feed's dollar, base pound", "GBP", [](RateTable &r) { r.setExchangeRateFor("USD", "1.05"); },
         {"GBP"}, {"USD", "EUR"}},
        {"the feed's dollar and pound, base pound", "GBP",
         [](RateTable &r) {
             // With a pound base the dollar's row is 0.86 / 1.05, so it counts once both rates
             // have come in. The case before this one delivers the dollar alone, and its row still
             // rests on the pound's starting rate.
             r.setExchangeRateFor("USD", "1.05");
             r.setExchangeRateFor("GBP", "0.86");
         },
         {"USD", "EUR"}, {"JPY"}},
        {"a refused feed rate", "EUR", [](RateTable &r) { r.setExchangeRateFor("USD", "0"); }, {}, {"USD"}},
        {"the service's pound and gold", "USD",
         [](RateTable &r) {
             // A service rate is already in the base currency and needs no euro rate. The euro
             // does not count in this case, because its row is made from the dollar's euro rate,
             // which was not delivered.
             r.updateExchangeRateFromWSX("GBP", 0.8);
             r.updateExchangeRateFromWSX("XAU", 0.0005);
         },
         {"GBP", "XAU"}, {"EUR", "XBT"}},
        {"kept rates", "EUR",
         [](RateTable &r) { r.takeDeliveredEuroRates({{"USD", 1.05}, {"UAH", 40.0}, {"GBP", 0.0}}, QDate(2024, 3, 8)); },
         {"USD"}, {"GBP"}},
    };
    for (const Case &c : cases) {
        RateTable rates;
        // The base has to come first: changing it discards service rates, which hold for one base.
        rates.exchangeRateUpdateOnBaseCurrencyChange(QString::fromLatin1(c.base));
        c.deliver(rates);
        rates.recalculateRates(QString::fromLatin1(c.base));
        for (const QString &code : c.counted)
            EXPECT_TRUE(rates.hasSourcedRate(code)) << c.name << " " << code.toStdString();
        for (const QString &code : c.notCounted)
            EXPECT_FALSE(rates.hasSourcedRate(code)) << c.name << " " << code.toStdString();
    }
    RateTable kept;
    // The zero rate is dropped while the usable one and the date are kept; no base is needed for
    // this.
    kept.takeDeliveredEuroRates({{"USD", 1.05}, {"GBP", 0.0}}, QDate(2024, 3, 8));
    EXPECT_EQ(kept.euroRatesDate(), QDate(2024, 3, 8));
    EXPECT_EQ(kept.deliveredEuroRates(), (QMap<QString, double>{{"USD", 1.05}}));
    // Nothing usable: no day either.
    RateTable none;
    none.takeDeliveredEuroRates({{"GBP", -1.0}}, QDate(2024, 3, 8));
    EXPECT_FALSE(none.euroRatesDate().isValid());
    EXPECT_TRUE(none.deliveredEuroRates().isEmpty());
}

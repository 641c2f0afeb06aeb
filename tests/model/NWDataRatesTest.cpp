// The store's rate table as the load, a base-currency change and the two rate sources
// leave it, and the locale the store formats its amounts in.
#include "NWDataFixture.h"

#include <cmath>

class NWDataRates : public NWDataFixture {};

TEST_F(NWDataRates, LoadBuildsTheTableForTheBaseCurrency)
{
    store().setExchangeRateIsUpToDate(true);
    ASSERT_EQ(loadFile(R"({"base_currency": "USD"})"), "");
    EXPECT_TRUE(store().supportsForeignCurrencies());
    EXPECT_FALSE(store().exchangeRateIsUpToDate());
    EXPECT_EQ(store().localCurrencyCode(), "USD");
    EXPECT_EQ(store().localCurrency()->ShortName(), "USD");
    EXPECT_EQ(store().exchangeRates().size(), 43);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("EUR"), 1.1915);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("JPY"), 1.1915 / 143.0);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("USD"), 1.0);
    EXPECT_EQ(store().exchangeRates().value("JPY")->ShortName(), "JPY");
}

TEST_F(NWDataRates, BaseEuroReadsTheReciprocalOfTheDollarRate)
{
    ASSERT_EQ(loadFile(R"({"base_currency": "EUR"})"), "");
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("USD"), 0.839278220730172);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("EUR"), 1.0);
}

TEST_F(NWDataRates, AChangeOfBaseReplacesTheWholeTable)
{
    ASSERT_EQ(loadFile(R"({"base_currency": "USD"})"), "");
    store().appData()->setBaseCurrency(QStringLiteral("GBP"));
    store().exchangeRateUpdateOnBaseCurrencyChange();
    EXPECT_TRUE(store().exchangeRates().contains("USD"));
    EXPECT_FALSE(store().exchangeRates().contains("GBP"));
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("USD"), 0.7827 / 1.1915);
    EXPECT_EQ(store().localCurrency()->ShortName(), "GBP");
}

TEST_F(NWDataRates, AnUnsupportedBaseLeavesTheTableEmptyAndEveryRateOne)
{
    ASSERT_EQ(loadFile(R"({"base_currency": "UAH"})"), "");
    EXPECT_TRUE(store().exchangeRates().isEmpty());
    EXPECT_FALSE(store().supportsForeignCurrencies());
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("USD"), 1.0);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("XAU"), 1.0);
    store().updateExchangeRateFromWSX("USD", 0.5);
    EXPECT_TRUE(store().exchangeRates().isEmpty());
}

TEST_F(NWDataRates, WithoutABaseTheUsersCurrencyIsUsed)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    platform::UserLocale::setOverride(std::nullopt);
    ASSERT_EQ(loadFile(R"({"a_cat": []})"), "");
    EXPECT_EQ(store().localCurrencyCode(), "CHF");
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("EUR"), 1.2016);
    store().setExchangeRateFor("EUR", "1.0");
    store().setExchangeRateFor("CHF", "0.95");
    store().recalculateRates();
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("EUR"), 0.95);
    EXPECT_EQ(store().getLocale().name(), "de_CH");
}

TEST_F(NWDataRates, BothRateSourcesReachTheTableAndGoldSurvivesTheFeed)
{
    ASSERT_EQ(loadFile(R"({"base_currency": "USD"})"), "");
    store().updateExchangeRateFromWSX("XAU", 0.0005);
    store().updateExchangeRateFromWSX("XBT", 0.000008); // 125,000 dollars
    store().setExchangeRateFor("JPY", "150");
    store().setExchangeRateFor("JPY", "not a rate");
    store().recalculateRates();
    store().setExchangeRateIsUpToDate(true);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("JPY"), 1.1915 / 150.0);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("XAU"), 2000.0);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("XBT"), 125000.0);
    EXPECT_TRUE(store().exchangeRateIsUpToDate());
}

TEST_F(NWDataRates, AmountsAreFormattedInTheBaseCurrencysLocale)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    platform::UserLocale::setOverride(std::nullopt);
    ASSERT_EQ(loadFile(R"({"base_currency": "JPY"})"), "");
    EXPECT_EQ(store().getLocale().name(), "ja_JP");
    EXPECT_EQ(store().currencyFromCode("JPY")->Symbol(), QString::fromUtf8("¥"));
    EXPECT_EQ(store().currencyFromCode("UAH"), nullptr);

    store().appData()->setBaseCurrency(std::nullopt);
    EXPECT_EQ(store().getLocale().name(), "fr_FR");
}

// The store and the money formatter read the user's locale from one source: under the
// C/POSIX locale the formatter writes dollars, so the store converts in dollars too.
TEST_F(NWDataRates, UnderTheCLocaleTheTableIsBuiltForDollars)
{
    QLocale::setDefault(QLocale::c());
    platform::UserLocale::setOverride(std::nullopt);
    ASSERT_EQ(loadFile(R"({"a_cat": []})"), "");
    EXPECT_EQ(store().localCurrencyCode(), "USD");
    EXPECT_TRUE(store().supportsForeignCurrencies());
    EXPECT_EQ(store().exchangeRates().size(), 43);
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("EUR"), 1.1915);
    EXPECT_EQ(store().getLocale().currencySymbol(QLocale::CurrencyIsoCode), "USD");
}

// A base currency with no locale of its own is grouped as the user groups numbers.
TEST_F(NWDataRates, ABaseWithoutALocaleOfItsOwnTakesTheUsersGrouping)
{
    struct Case {
        const char *user;
        const char *written;
    };
    const Case users[] = {{"en_US", "-1,234.50"}, {"de_DE", "-1.234,50"}, {"C", "-1,234.50"}};
    ASSERT_EQ(loadFile(R"({"base_currency": "EUR"})"), "");
    for (const Case &user : users) {
        QLocale::setDefault(QLocale(QString::fromLatin1(user.user)));
        platform::UserLocale::setOverride(std::nullopt);
        for (const char *base : {"EUR", "XAU", "XBT", "ZZZ"}) {
            store().appData()->setBaseCurrency(QString::fromLatin1(base));
            EXPECT_EQ(store().getLocale().toString(-1234.5, 'f', 2), QString::fromLatin1(user.written))
                << base << " " << user.user;
        }
    }
    // A currency with a locale keeps it.
    store().appData()->setBaseCurrency(QStringLiteral("CHF"));
    EXPECT_EQ(store().getLocale().name(), "de_CH");
}

// Only a rate some source delivered counts; the feed's euro rates and their day outlive the
// run, in the preferences, and a start without a network counts with them.
TEST_F(NWDataRates, OnlyDeliveredRatesCountAndTheFeedsAreKeptAcrossStarts)
{
    ASSERT_EQ(loadFile(R"({"base_currency": "EUR"})"), "");
    for (const char *code : {"USD", "HRK", "XAU", "XBT"})
        EXPECT_FALSE(store().hasSourcedRate(code)) << code;
    EXPECT_TRUE(store().hasSourcedRate("EUR"));
    EXPECT_FALSE(store().rateTable().euroRatesDate().isValid());

    ASSERT_TRUE(store().setExchangeRateFor("USD", "1.05"));
    ASSERT_TRUE(store().setExchangeRateFor("GBP", "0.86"));
    store().recalculateRates();
    store().rateTable().setEuroRatesDate(QDate(2024, 3, 8));
    store().keepDeliveredEuroRates();
    EXPECT_TRUE(store().hasSourcedRate("USD"));
    // The feed never gives the kuna: its built-in value stays no rate under the feed's day.
    EXPECT_FALSE(store().hasSourcedRate("HRK"));

    // The next start, no download yet.
    makeStore();
    ASSERT_EQ(loadFile(R"({"base_currency": "EUR"})"), "");
    EXPECT_TRUE(store().hasSourcedRate("USD"));
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("USD"), 1.0 / 1.05);
    EXPECT_EQ(store().rateTable().euroRatesDate(), QDate(2024, 3, 8));
    EXPECT_FALSE(store().hasSourcedRate("HRK"));
    EXPECT_FALSE(store().hasSourcedRate("JPY"));
    EXPECT_FALSE(store().exchangeRateIsUpToDate());

    // Under another delivered base the euro counts too; under one never delivered nothing does.
    store().appData()->setBaseCurrency(QStringLiteral("USD"));
    store().exchangeRateUpdateOnBaseCurrencyChange();
    EXPECT_TRUE(store().hasSourcedRate("EUR"));
    EXPECT_TRUE(store().hasSourcedRate("GBP"));
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("GBP"), 1.05 / 0.86);
    EXPECT_FALSE(store().hasSourcedRate("JPY"));
    store().appData()->setBaseCurrency(QStringLiteral("CHF"));
    store().exchangeRateUpdateOnBaseCurrencyChange();
    for (const char *code : {"EUR", "USD", "GBP"})
        EXPECT_FALSE(store().hasSourcedRate(code)) << code;
    EXPECT_TRUE(store().hasSourcedRate("CHF"));

    // Nothing of it went into the data file.
    EXPECT_FALSE(readFile(dataFilePath()).contains("1.05"));
}

TEST_F(NWDataRates, KeptRatesThatAreDamagedOrUnusableCountForNothing)
{
    struct Case {
        const char *name;
        const char *kept;
    } const cases[] = {
        {"not JSON", "{rates"},
        {"no day", R"({"rates":{"USD":1.05}})"},
        {"a day that is none", R"({"day":"2024-02-30","rates":{"USD":1.05}})"},
        {"a text for a rate", R"({"day":"2024-03-08","rates":{"USD":"1.05"}})"},
        {"no usable rate", R"({"day":"2024-03-08","rates":{"USD":0,"GBP":-1,"UAH":40}})"},
    };
    for (const Case &c : cases) {
        m_preferences->setValue(QStringLiteral("DeliveredEuroRates"), QString::fromUtf8(c.kept));
        makeStore();
        ASSERT_EQ(loadFile(R"({"base_currency": "EUR"})"), "") << c.name;
        EXPECT_FALSE(store().hasSourcedRate("USD")) << c.name;
        EXPECT_FALSE(store().hasSourcedRate("GBP")) << c.name;
        EXPECT_FALSE(store().rateTable().euroRatesDate().isValid()) << c.name;
        EXPECT_DOUBLE_EQ(store().supportedCurrencies().value("USD")->exchangeRate(), 1.1915) << c.name;
    }
}

// Two kept euro rates each in range whose ratio is not (1e300 and 1e-300 under a dollar
// base): the rate worked out passes the guard a delivered rate does, so the yen gets no
// infinite rate, and its row counts as given by no source until the rate service prices it.
TEST_F(NWDataRates, ARateWorkedOutOfTwoDeliveredRatesIsGuardedAsOneDelivered)
{
    m_preferences->setValue(QStringLiteral("DeliveredEuroRates"),
                            QStringLiteral(R"({"day":"2024-03-08","rates":{"USD":1e300,"JPY":1e-300,"GBP":0.86}})"));
    makeStore();
    ASSERT_EQ(loadFile(R"({"base_currency": "USD"})"), "");
    EXPECT_FALSE(store().hasSourcedRate("JPY"));
    EXPECT_TRUE(std::isfinite(store().getExchangeRateFor("JPY")));
    EXPECT_GT(store().getExchangeRateFor("JPY"), 0.0);
    // A ratio that does work out still counts.
    EXPECT_TRUE(store().hasSourcedRate("EUR"));
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("EUR"), 1e300);
    // Under a base with which the yen's ratio works, it counts again.
    store().appData()->setBaseCurrency(QStringLiteral("GBP"));
    store().exchangeRateUpdateOnBaseCurrencyChange();
    EXPECT_TRUE(store().hasSourcedRate("JPY"));
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("JPY"), 0.86 / 1e-300);
    // A price from the rate service replaces the unworkable one.
    store().appData()->setBaseCurrency(QStringLiteral("USD"));
    store().exchangeRateUpdateOnBaseCurrencyChange();
    store().updateExchangeRateFromWSX(QStringLiteral("JPY"), 150.0);
    EXPECT_TRUE(store().hasSourcedRate("JPY"));
    EXPECT_DOUBLE_EQ(store().getExchangeRateFor("JPY"), 1.0 / 150.0);
}

/*
 * Opens the exchange-rate list on the fixture's store and reads back the texts of its rows and
 * labels. A row shows the price of one unit of its currency in the base currency, while the store
 * is fed the inverse, units per base unit. Tests therefore set up store, base and locale first and
 * open a new list afterwards; a changed number of decimals reaches a list that is already open
 * through a notification.
 */
#include "RateFixture.h"

#include "exchange/ExchangerateVC.h"
#include "exchange/NWCurrencyFormatter.h"
#include "exchange/XchLogCellView.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

namespace {

class ExchangerateVCTest : public RateFixture {
protected:
    std::unique_ptr<ExchangerateVC> open() { return std::make_unique<ExchangerateVC>(preferences, center); }

    static QStringList names(const ExchangerateVC &list)
    {
        QStringList shown;
        for (int row = 0; row < list.numberOfRows(); ++row)
            shown << list.cellForRow(row)->currencyName()->text();
        return shown;
    }

    // Finds the row by the name on screen. A currency that is not listed gives a text of its own,
    // so a failed comparison tells a missing row from a wrong amount.
    static QString rateShown(const ExchangerateVC &list, const QString &name)
    {
        for (int row = 0; row < list.numberOfRows(); ++row) {
            if (list.cellForRow(row)->currencyName()->text() == name)
                return list.cellForRow(row)->exchangeRate()->text();
        }
        return QStringLiteral("(no row)");
    }
};

TEST_F(ExchangerateVCTest, ListsEveryCurrencyButTheBaseByName)
{
    const auto list = open();
    const QStringList shown = names(*list);
    // The table has 44 currencies and the base gets no row, which leaves 43; sortedCurrency,
    // checked below, still holds all 44.
    ASSERT_EQ(shown.size(), 43);
    EXPECT_FALSE(shown.contains(QStringLiteral("US dollar")));
    EXPECT_EQ(shown.first(), QStringLiteral("Argentina Peso"));
    EXPECT_EQ(shown.at(1), QStringLiteral("Australian dollar"));
    EXPECT_EQ(shown.last(), QStringLiteral("United Arab Emirates Dirham"));
    EXPECT_EQ(list->hostCurrencyLbl()->text(), QStringLiteral("US dollar"));
    EXPECT_EQ(list->maxDecimalPlaces(), 5);
    EXPECT_EQ(list->sortedCurrency().size(), 44);
    const XchLogCellView *yen = list->cellForRow(int(shown.indexOf(QStringLiteral("Japanese yen"))));
    EXPECT_EQ(yen->currencySymbol()->text(), QStringLiteral("¥"));
    EXPECT_EQ(yen->currencyFlag()->toolTip(), QStringLiteral("JPY"));

    setBase(QStringLiteral("EUR"));
    // The temporary list lives until the end of this statement, and the names have been copied out
    // of it by then.
    const QStringList inEuros = names(*open());
    EXPECT_EQ(inEuros.size(), 43);
    EXPECT_FALSE(inEuros.contains(QStringLiteral("Euro")));
    // Plain comparison: "US" sorts before "Un".
    EXPECT_EQ(inEuros.indexOf(QStringLiteral("US dollar")) + 1,
              inEuros.indexOf(QStringLiteral("United Arab Emirates Dirham")));
}

TEST_F(ExchangerateVCTest, RatesShowTheChosenDigitsAndNoPriceAsZero)
{
    // Each value is the inverse of the price to be shown: 0.5 pounds to the dollar reads as $2.
    store->updateExchangeRateFromWSX(QStringLiteral("JPY"), 1.0 / 0.0083321678);
    store->updateExchangeRateFromWSX(QStringLiteral("COP"), 1.0 / 0.000321567);
    store->updateExchangeRateFromWSX(QStringLiteral("GBP"), 0.5);
    store->updateExchangeRateFromWSX(QStringLiteral("CHF"), 1.0 / 1.0823);
    // The chosen decimals normally cap the digits, trailing zeros are dropped ($2), and an absent
    // key means 5. A rate that would round to zero keeps its first significant digit instead:
    // 0.0083321678 at one decimal is $0.008, and 0.000321567 at three is $0.0003. Larger rates
    // round as usual, so the franc's 1.0823 gives $1.082, $1.1 and $1.
    struct Case {
        std::optional<int> decimals; // none: the key is absent
        const char *yen;
        const char *peso;
        const char *pound;
        const char *franc;
    } const cases[] = {
        {std::nullopt, "$0.00833", "$0.00032", "$2", "$1.0823"},
        {3, "$0.008", "$0.0003", "$2", "$1.082"},
        {1, "$0.008", "$0.0003", "$2", "$1.1"},
        {0, "$0.008", "$0.0003", "$2", "$1"},
    };
    for (const Case &c : cases) {
        if (c.decimals)
            preferences.setValue(ExchangerateVC::MaxDecimalsKey, *c.decimals);
        else
            preferences.remove(ExchangerateVC::MaxDecimalsKey);
        const auto list = open();
        SCOPED_TRACE(list->maxDecimalPlaces());
        EXPECT_EQ(rateShown(*list, QStringLiteral("Japanese yen")), QString::fromUtf8(c.yen));
        EXPECT_EQ(rateShown(*list, QStringLiteral("Colombia Peso")), QString::fromUtf8(c.peso));
        EXPECT_EQ(rateShown(*list, QStringLiteral("Pound sterling")), QString::fromUtf8(c.pound));
        EXPECT_EQ(rateShown(*list, QStringLiteral("Swiss franc")), QString::fromUtf8(c.franc));
    }
}

// A rate is an amount of the base currency and is written as the person's amounts are: the
// symbol on their side of the number, in their digits.
TEST_F(ExchangerateVCTest, RatesAreWrittenAsThePersonsAmounts)
{
    struct Case {
        const char *locale;
        const char *base;
    } const cases[] = {{"sv_SE", "SEK"}, {"de_DE", "EUR"}, {"ar_EG", "USD"}, {"en_US", "USD"}};
    for (const Case &c : cases) {
        platform::UserLocale::setOverride(QString::fromLatin1(c.locale));
        // QLocale() below follows Qt's own default and not the platform override, so both are set;
        // otherwise the expected text could be in another locale's digits.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        setBase(QString::fromLatin1(c.base));
        store->updateExchangeRateFromWSX(QStringLiteral("CHF"), 1.0 / 12.04301);
        const auto list = open();
        const QString shown = rateShown(*list, QStringLiteral("Swiss franc"));
        const QString number = NWCurrencyFormatter::toDecimalExchRateString(12.04301, 5);
        // Where an amount of the base has its number, the rate has it.
        const QString amount = NWCurrencyFormatter(0, std::nullopt).stringFromNumber(12.0);
        const QString twelve = QLocale().toString(12);
        // The expected text is built from the formatter's own amount: in en_US, $12 becomes
        // $12.04301 once the 12 is swapped for the rate. The swap runs on a copy because replace
        // changes the string in place.
        EXPECT_EQ(shown, QString(amount).replace(twelve, number)) << c.locale;
        // If the 12 were not found, the swap would change nothing and the comparison above could
        // hold for a text without the rate; this check rules that out.
        EXPECT_TRUE(shown.contains(number)) << c.locale << " " << shown.toStdString();
    }
    // Qt's default locale is process-wide and would carry over into later tests.
    platform::UserLocale::setOverride(QStringLiteral("en_US"));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

// The list is open while the user picks other decimals: every row is written again.
TEST_F(ExchangerateVCTest, AnOpenListFollowsTheDecimalsChosen)
{
    store->updateExchangeRateFromWSX(QStringLiteral("CHF"), 1.0 / 1.0823);
    preferences.setValue(ExchangerateVC::MaxDecimalsKey, 3);
    const auto list = open();
    const int rows = list->numberOfRows();
    EXPECT_EQ(rateShown(*list, QStringLiteral("Swiss franc")), QStringLiteral("$1.082"));
    preferences.setValue(ExchangerateVC::MaxDecimalsKey, 1);
    // This post is what makes the open list read the preference again. The checks follow directly,
    // so the rows must be rewritten by the time post returns.
    center.post(ExchangerateVC::DecimalsChangedNotification);
    EXPECT_EQ(list->maxDecimalPlaces(), 1);
    EXPECT_EQ(rateShown(*list, QStringLiteral("Swiss franc")), QStringLiteral("$1.1"));
    EXPECT_EQ(list->numberOfRows(), rows);
    EXPECT_EQ(rateShown(*list, QStringLiteral("Gold ounce")), ExchangerateVC::NoRateText);
}

TEST_F(ExchangerateVCTest, GoldAndBitcoinShowNoPriceUntilASourceSetsOne)
{
    const auto list = open();
    EXPECT_EQ(rateShown(*list, QStringLiteral("Gold ounce")), ExchangerateVC::NoRateText);
    EXPECT_EQ(rateShown(*list, QStringLiteral("Bitcoin")), ExchangerateVC::NoRateText);

    store->updateExchangeRateFromWSX(QStringLiteral("XAU"), 1.0 / 950.5);
    EXPECT_EQ(rateShown(*open(), QStringLiteral("Gold ounce")), QStringLiteral("$950.5"));
}

TEST_F(ExchangerateVCTest, AnUnsupportedBaseGivesAnEmptyList)
{
    // For a base that is not supported the rows are left out altogether, rather than listed
    // without prices.
    setBase(QStringLiteral("QQQ"));
    const auto list = open();
    EXPECT_EQ(list->numberOfRows(), 0);
    EXPECT_EQ(list->hostCurrencyLbl()->text(), QString());
    // The heading does not end in nothing.
    EXPECT_EQ(list->titleLbl()->text(), QStringLiteral("No exchange rates for QQQ"));
}

// Before any rate is delivered every currency is listed, none with a figure: the built-in
// starting values are not rates, under any day.
TEST_F(ExchangerateVCTest, NoBuiltInValueIsListedAsARate)
{
    const auto none = open();
    EXPECT_EQ(none->numberOfRows(), 43);
    EXPECT_EQ(none->titleLbl()->text(), QStringLiteral("Exchange rates in"));
    EXPECT_EQ(none->ratesDayLbl()->text(), QStringLiteral("Rates not yet refreshed"));
    for (int row = 0; row < none->numberOfRows(); ++row)
        EXPECT_EQ(none->cellForRow(row)->exchangeRate()->text(), ExchangerateVC::NoRateText)
            << none->cellForRow(row)->currencyName()->text().toStdString();

    // A feed that gives the dollar and the pound, not the kuna.
    store->setExchangeRateFor(QStringLiteral("USD"), QStringLiteral("1.25"));
    store->setExchangeRateFor(QStringLiteral("GBP"), QStringLiteral("0.8"));
    // The feed's figures are per euro, and this call turns them into the base, so it must follow
    // both of them. The euro becomes 1.25 dollars and the pound 1.25 / 0.8 = 1.5625.
    store->recalculateRates();
    store->rateTable().setEuroRatesDate(QDate(2024, 3, 7));
    const auto fed = open();
    EXPECT_EQ(fed->ratesDayLbl()->text(),
              QStringLiteral("Rates of %1").arg(QLocale().toString(QDate(2024, 3, 7), QLocale::LongFormat)));
    EXPECT_EQ(rateShown(*fed, QStringLiteral("Euro")), QStringLiteral("$1.25"));
    EXPECT_EQ(rateShown(*fed, QStringLiteral("Pound sterling")), QStringLiteral("$1.5625"));
    EXPECT_EQ(rateShown(*fed, QStringLiteral("Croatian kuna")), ExchangerateVC::NoRateText);
    EXPECT_EQ(rateShown(*fed, QStringLiteral("Japanese yen")), ExchangerateVC::NoRateText);

    // A store with no rows yet (no data file, no base chosen) still lists every currency.
    store->rateTable().setCurrencyWithoutRates(QString(), QStringLiteral("USD"));
    // Neither the row count nor the heading depends on the rate rows: 43 currencies and the
    // dollar's name are expected as before.
    const auto empty = open();
    EXPECT_EQ(empty->numberOfRows(), 43);
    EXPECT_EQ(empty->hostCurrencyLbl()->text(), QStringLiteral("US dollar"));
    EXPECT_EQ(rateShown(*empty, QStringLiteral("Euro")), ExchangerateVC::NoRateText);
}

TEST_F(ExchangerateVCTest, WithoutAnyCurrencyTheHeadingSaysSo)
{
    // The stored choice and the rate table can each name a base, so both are cleared; the heading
    // then has its own text, different from the one for an unsupported base.
    store->appData()->setBaseCurrency(std::nullopt);
    store->rateTable().setCurrencyWithoutRates(QString(), QString());
    const auto list = open();
    EXPECT_EQ(list->numberOfRows(), 0);
    EXPECT_EQ(list->titleLbl()->text(), QStringLiteral("No exchange rates: no base currency is known"));
}

TEST_F(ExchangerateVCTest, TheCloseButtonAsksToClose)
{
    const auto list = open();
    // The spy has to exist before the click, since it records only signals emitted after it was
    // made.
    QSignalSpy closing(list.get(), &ExchangerateVC::closeRequested);
    list->closeButton()->click();
    EXPECT_EQ(closing.count(), 1);
}

} // namespace

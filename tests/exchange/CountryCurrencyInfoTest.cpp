/*
 * Checks the currency table and the logging calls. The table comes from makeTable as a map keyed
 * by three-letter code: one test walks each row for its shape, another compares ten rows field by
 * field, and a third covers the constructor that takes no locale. The logging test passes as long
 * as its last two calls return.
 */
#include "exchange/AppLog.h"
#include "exchange/CountryCurrencyInfo.h"
#include "exchange/Log.h"

#include <gtest/gtest.h>

namespace {

TEST(CountryCurrencyInfo, TableHoldsTheFortyFourCurrenciesByCode)
{
    const QMap<QString, CountryCurrencyInfo> table = CountryCurrencyInfo::makeTable();
    EXPECT_EQ(table.size(), 44);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        EXPECT_EQ(it.key(), it->ISOSymbol);
        EXPECT_EQ(it->ISOSymbol.size(), 3);
        EXPECT_FALSE(it->Name.isEmpty());
        EXPECT_FALSE(it->LocalSymbol.isEmpty());
    }
}

TEST(CountryCurrencyInfo, RowsKeepTheirExactTexts)
{
    const QMap<QString, CountryCurrencyInfo> table = CountryCurrencyInfo::makeTable();
    // Spaces at the ends of a name or symbol belong to the text, as in the rand, dinar and ruble
    // rows, and so does the mix of locale forms such as en-za and ar_KW. Trimming or unifying them
    // makes the comparison fail.
    const CountryCurrencyInfo rows[] = {
        {"XBT", "", "Bitcoin - BTC", "B", ""},
        {"XAU", "", "Gold ounce", "oz", ""},
        {"ZAR", "ZA", "South Africa - Rand ", "R", "en-za"},
        {"KWD", "KW", "Kuwait - Dinar ", "د.ك", "ar_KW"},
        {"RUB", "RU", "Russia - Ruble", " ₽", "ru"},
        {"CHF", "CH", "Switzerland - Frank", "CHF", "de-ch"},
        {"USD", "US", "United States - Dollar", "US$", "en-us"},
        {"EUR", "EU", "European Union - Euro", "€", ""},
        {"RSD", "RS", "Serbia - Dinar", "RSD", "sr_Latn_RS"},
        {"ISK", "IS", "Iceland - Króna", "kr", "is_IS"},
    };
    // QMap::value gives a default-built row for a missing code, so a lost row shows up here as a
    // mismatch.
    for (const CountryCurrencyInfo &expected : rows)
        EXPECT_EQ(table.value(expected.ISOSymbol), expected) << expected.ISOSymbol.toStdString();
}

TEST(CountryCurrencyInfo, FourFieldFormLeavesNoLocale)
{
    const CountryCurrencyInfo gold(QStringLiteral("XAU"), QString(), QStringLiteral("Gold ounce"),
                                   QStringLiteral("oz"));
    EXPECT_EQ(gold.localeID, QString());
    EXPECT_EQ(gold.LocalSymbol, QStringLiteral("oz"));
    EXPECT_EQ(CountryCurrencyInfo().Name, QString());
}

TEST(Logging, LogCallsAreAcceptedAndKeepNothing)
{
    Log &log = Log::shared();
    EXPECT_EQ(&log, &Log::shared());
    EXPECT_FALSE(log.username().has_value());
    log.log(QStringLiteral("rate cycle"));
    AppLog(QVariant(42), QStringLiteral("file.cpp"), 7, QStringLiteral("f"), true,
           platform::Error(QStringLiteral("domain"), 1));
}

} // namespace

#include "FakeMoneyStore.h"
#include "SystemLocalePin.h"

#include "exchange/MoneyFormatCache.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/CurrencyTable.h"
#include "model/TypedNumber.h"
#include "platform/UserLocale.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

// The locales people type in, as the C library names them; scripts/deps generates each.
const char *const kLocales[] = {"C",           "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "de_CH.UTF-8",
                                "en_IN.UTF-8", "hi_IN.UTF-8", "he_IL.UTF-8", "fa_IR.UTF-8", "ar_EG.UTF-8"};
const char *const kBases[] = {"EUR", "USD", "CHF", "INR", "KWD", "JPY", "XBT"};

// Where a typed text stands for another number than its plain reading, the locales that
// read it so; everywhere else the text is refused.
struct Reading {
    std::set<std::string> locales;
    std::optional<double> value;
};

struct TypedCase {
    const char *text;
    // The readings, first match wins; a locale named by none refuses the text.
    std::vector<Reading> readings;
    // Read only where the base currency is one of these (the text carries its symbol);
    // empty: under every base.
    std::set<std::string> bases;
};

const std::set<std::string> kAll = {"C",           "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "de_CH.UTF-8",
                                    "en_IN.UTF-8", "hi_IN.UTF-8", "he_IL.UTF-8", "fa_IR.UTF-8", "ar_EG.UTF-8"};
// The locales whose decimal mark is "." (the others read "." only as the plain form).
const std::set<std::string> kPointDecimal = {"C", "en_US.UTF-8", "de_CH.UTF-8", "en_IN.UTF-8", "hi_IN.UTF-8",
                                             "he_IL.UTF-8"};

std::set<std::string> except(std::set<std::string> all, std::initializer_list<const char *> left)
{
    for (const char *l : left)
        all.erase(l);
    return all;
}

const TypedCase kTyped[] = {
    // The plain form reads everywhere: where "." groups, "1234.56" is no grouping at all.
    {"1234.56", {{kAll, 1234.56}}, {}},
    // "." groups only where the user's locale groups with it; elsewhere it is the plain
    // form's decimal mark, whatever the symbol beside it (a German "1.234 €" is 1234).
    {"1.234 €", {{{"de_DE.UTF-8"}, 1234.0}, {kAll, 1.234}}, {"EUR"}},
    {"€ 1.234", {{{"de_DE.UTF-8"}, 1234.0}, {kAll, 1.234}}, {"EUR"}},
    {"250.000 €", {{{"de_DE.UTF-8"}, 250000.0}, {kAll, 250.0}}, {"EUR"}},
    {"1.500 $", {{{"de_DE.UTF-8"}, 1500.0}, {kAll, 1.5}}, {"USD"}},
    {"B 1.234", {{{"de_DE.UTF-8"}, 1234.0}, {kAll, 1.234}}, {"XBT"}},
    // A comma groups where the user groups with it, Persian and Arabic users included, who
    // group Latin digits so, and is the decimal mark where the user's decimal mark is a
    // comma; a Swiss user has it in neither role.
    {"1,234", {{{"C", "en_US.UTF-8", "en_IN.UTF-8", "hi_IN.UTF-8", "he_IL.UTF-8", "fa_IR.UTF-8", "ar_EG.UTF-8"}, 1234.0},
               {{"de_DE.UTF-8", "fr_FR.UTF-8"}, 1.234}}, {}},
    {"1234,56", {{{"de_DE.UTF-8", "fr_FR.UTF-8"}, 1234.56}}, {}},
    {"1.234,56", {{{"de_DE.UTF-8"}, 1234.56}}, {}},
    // The Swiss group mark as a keyboard types it.
    {"1'234.56", {{{"de_CH.UTF-8"}, 1234.56}}, {}},
    {"CHF 1'234.56", {{{"de_CH.UTF-8"}, 1234.56}}, {"CHF"}},
    // India's grouping, also with the rupee's own sign.
    {"12,34,567.89", {{{"en_IN.UTF-8", "hi_IN.UTF-8"}, 1234567.89}}, {}},
    {"₹12,34,567.00", {{{"en_IN.UTF-8", "hi_IN.UTF-8"}, 1234567.0}}, {"INR"}},
    // A direction mark is never a sign.
    {"\u200E1234", {{kAll, 1234.0}}, {}},
    {"\u200F1234.5\u200F", {{kAll, 1234.5}}, {}},
    {"\u061C-1234", {{kAll, -1234.0}}, {}},
    {"-12", {{kAll, -12.0}}, {}},
    {"(12)", {{kAll, -12.0}}, {}},
    {"abc", {}, {}},
    {"12x", {}, {}},
    {"1e400", {}, {}},
    {"", {{kAll, 0.0}}, {}},
};

// Whether `back` is `value` as a text with `digits` decimals wrote it (rounded either way
// at a tie, as ICU rounds half to even).
bool readsBack(const std::optional<double> &back, double value, int digits)
{
    return back && std::fabs(*back - value) <= 0.5 * std::pow(10.0, -digits) * (1 + 1e-9);
}

class TypedAmounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows of the application's own currency table: its symbols and locales.
        for (const CurrencyTable::Row &row : CurrencyTable::rows())
            store.rows.insert(QString::fromLatin1(row.code),
                              {QString::fromUtf8(row.symbol), QString::fromLatin1(row.localeID)});
    }
    FakeMoneyStore store;
};

// Every text under every locale and base currency: the intended number or refused, never
// another number, and never 0 for text that is there.
TEST_F(TypedAmounts, ReadTheIntendedNumberOrRefuseInEveryLocaleAndBase)
{
    for (const char *localeName : kLocales) {
        SystemLocalePin pin(localeName);
        ASSERT_TRUE(pin.active()) << pin.problem();
        for (const char *base : kBases) {
            store.base = QString::fromLatin1(base);
            const NWCurrencyFormatter amounts(2, NWCurrencyFormatter::ApplicationNegativeFormat);
            const std::string where = std::string(localeName) + "/" + base;
            for (const TypedCase &c : kTyped) {
                std::optional<double> intended;
                if (c.bases.empty() || c.bases.count(base)) {
                    for (const Reading &r : c.readings) {
                        if (r.locales.count(localeName)) {
                            intended = r.value;
                            break;
                        }
                    }
                }
                const std::optional<double> read = amounts.readTyped(QString::fromUtf8(c.text));
                if (!intended) {
                    EXPECT_FALSE(read.has_value()) << where << " \"" << c.text << "\" read as " << read.value_or(0);
                } else {
                    ASSERT_TRUE(read.has_value()) << where << " \"" << c.text << "\" refused";
                    EXPECT_DOUBLE_EQ(*read, *intended) << where << " \"" << c.text << "\"";
                }
            }
            // The formatter's own texts, the locale's own number texts (its minus sign and
            // direction marks included) read back as the amount written.
            const QLocale user = platform::UserLocale::locale();
            const NWCurrencyFormatter platformForm;
            const int usual = MoneyFormatCache::usualFractionDigits(store.base);
            for (const double value : {1234567.89, -1234.56, 0.5}) {
                for (const QString &shown : {amounts.stringFromNumber(value), user.toString(value, 'f', 2)})
                    EXPECT_EQ(amounts.readTyped(shown), value) << where << " " << shown.toStdString();
                const QString platformText = platformForm.stringFromNumber(value);
                EXPECT_TRUE(readsBack(amounts.readTyped(platformText), value, usual))
                    << where << " " << platformText.toStdString();
            }
        }
    }
}

// One number format per person: a German reads every amount in German marks whatever the
// base currency, an English reader in English ones.
TEST_F(TypedAmounts, AmountsAreWrittenInTheUsersOwnFormatWhateverTheCurrency)
{
    struct Case {
        const char *locale;
        const char *base;
        double value;
        QString expected;
    };
    const QString nbsp = QStringLiteral(u"\u00A0");
    const Case cases[] = {
        {"de_DE.UTF-8", "EUR", 1234.56, QStringLiteral("1.234,56") + nbsp + QStringLiteral("€")},
        {"de_DE.UTF-8", "USD", 1234.56, QStringLiteral("1.234,56") + nbsp + QStringLiteral("$")},
        {"de_DE.UTF-8", "CHF", 1234.56, QStringLiteral("1.234,56") + nbsp + QStringLiteral("CHF")},
        {"en_US.UTF-8", "EUR", 1234.56, QStringLiteral("€1,234.56")},
        {"en_IN.UTF-8", "INR", 1234567.0, QStringLiteral("₹12,34,567.00")},
        {"fr_FR.UTF-8", "EUR", 1234.56, QStringLiteral(u"1\u202F234,56\u00A0€")},
        // Negative amounts in parentheses, the symbol where the locale puts it.
        {"de_DE.UTF-8", "EUR", -1234.56, QStringLiteral("(1.234,56") + nbsp + QStringLiteral("€)")},
        {"en_US.UTF-8", "EUR", -1234.56, QStringLiteral("(€1,234.56)")},
    };
    for (const Case &c : cases) {
        SystemLocalePin pin(c.locale);
        ASSERT_TRUE(pin.active()) << pin.problem();
        store.base = QString::fromLatin1(c.base);
        const NWCurrencyFormatter amounts(2, NWCurrencyFormatter::ApplicationNegativeFormat);
        EXPECT_EQ(amounts.stringFromNumber(c.value), c.expected) << c.locale << " " << c.base;
    }
    // The dashboard's whole amounts: the default goal as a German reads it.
    SystemLocalePin german("de_DE.UTF-8");
    ASSERT_TRUE(german.active()) << german.problem();
    store.base = QStringLiteral("EUR");
    EXPECT_EQ(NWCurrencyFormatter::currencyFormattedString(2'500'000, false),
              QStringLiteral("2.500.000") + nbsp + QStringLiteral("€"));
    // A sum that cancels to almost nothing is no debt.
    EXPECT_EQ(NWCurrencyFormatter(2, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(-2.8e-17),
              QStringLiteral("0,00") + nbsp + QStringLiteral("€"));
}

// Every locale the platform offers, under the bases of several kinds (a decimal currency,
// one without decimals, one with three, bitcoin and one outside the table): what the screen
// writes reads back to the same amount, and so does the locale's own number text.
TEST_F(TypedAmounts, WhatTheScreenWritesReadsBackInEveryLocale)
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    const double values[] = {1234567.89, -1234.56, 0.07, -9876543210.25};
    for (const QLocale &locale : locales) {
        const QString id = platform::UserLocale::icuIdentifier(locale);
        platform::UserLocale::setOverride(id);
        QLocale::setDefault(locale);
        for (const char *base : {"EUR", "JPY", "KWD", "XBT", "QQQ"}) {
            store.base = QString::fromLatin1(base);
            const NWCurrencyFormatter editor(2, NWCurrencyFormatter::ApplicationNegativeFormat);
            const NWCurrencyFormatter platformForm;
            for (const double value : values) {
                for (const QString &shown : {editor.stringFromNumber(value), platformForm.stringFromNumber(value)}) {
                    const TypedNumber::Reading reading = editor.interpretTyped(shown);
                    const std::optional<double> back = reading.value;
                    // The platform's form may round to the currency's own decimals. Where the
                    // person's own conventions read a whole amount two ways (an Austrian in
                    // English: Qt groups with ".", the country's money has it as the decimal
                    // mark), the text is refused, never read as one of them.
                    const int usual = MoneyFormatCache::usualFractionDigits(store.base);
                    const bool twoWays = !back && reading.twoWays
                                         && (reading.twoWays->first == value || reading.twoWays->second == value
                                             || readsBack(reading.twoWays->first, value, usual)
                                             || readsBack(reading.twoWays->second, value, usual));
                    EXPECT_TRUE(back == value || readsBack(back, value, usual) || twoWays) << id.toStdString() << "/" << base << " \"" << shown.toStdString()
                                      << "\" read as " << (back ? std::to_string(*back) : std::string("nothing"));
                }
                const QString own = locale.toString(value, 'f', 2);
                EXPECT_EQ(editor.readTyped(own), value) << id.toStdString() << " \"" << own.toStdString() << "\"";
            }
        }
        // A foreign row's amount, as the record editor shows it.
        const QString bitcoin = NWCurrencyFormatter::foreignAmountText(0.00012345, QStringLiteral("XBT"));
        NWCurrencyFormatter row(2, NWCurrencyFormatter::ApplicationNegativeFormat);
        row.setCustomCurrency(QStringLiteral("XBT"));
        EXPECT_EQ(row.readTyped(bitcoin), 0.00012345) << id.toStdString() << " " << bitcoin.toStdString();
    }
    platform::UserLocale::setOverride(QStringLiteral("en_US"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The acceptance of a group mark, and the refusals that keep a text from being read in part.
TEST(TypedNumberDigits, GroupMarksOnlyStandBetweenGroupsOfThree)
{
    const TypedNumber::Marks english{QChar(u'.'), QStringLiteral(",")};
    const TypedNumber::Marks german{QChar(u','), QStringLiteral(".")};
    const TypedNumber::Marks indian{QChar(u'.'), QStringLiteral(","), 2};
    const TypedNumber::Marks swiss = TypedNumber::withTypedGroupMarks({QChar(u'.'), QStringLiteral(u"\u2019")});
    struct Case {
        const char *text;
        TypedNumber::Marks marks;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"1,234", english, 1234.0},
        {"1,234,567.5", english, 1234567.5},
        {"12,34", english, std::nullopt},
        {"1234,567", english, std::nullopt},
        {"1,234.5,6", english, std::nullopt},
        {"1,,234", english, std::nullopt},
        {"1.234", german, 1234.0},
        {"1.5", german, std::nullopt},
        {"1.234.567,891", german, 1234567.891},
        {"1.234 567", german, std::nullopt}, // one group mark throughout
        {",5", german, 0.5},
        {"12,", german, std::nullopt},
        {"1 234 567", english, 1234567.0},
        {"12,34,567.89", indian, 1234567.89},
        {"1,23,45,678", indian, 12345678.0},
        {"1,234,567", indian, 1234567.0}, // groups of three are India's too
        {"12,345", indian, 12345.0},
        {"12,34,567", english, std::nullopt},
        {"1,234,56,789", indian, std::nullopt}, // one group size between the first and the last
        {"123,45,678", indian, std::nullopt},
        {"12,34", indian, std::nullopt},
        {"1'234.56", swiss, 1234.56},
        {"1\u2019234.56", swiss, 1234.56},
        {"1'234.56", english, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TypedNumber::readDigits(QString::fromUtf8(c.text), c.marks), c.expected) << c.text;
}

TEST(TypedNumberSigns, OneSignAndAffixesAtEitherEnd)
{
    TypedNumber::Reader reader;
    reader.conventions = {TypedNumber::plainMarks()};
    reader.affixes = {QStringLiteral("US$"), QStringLiteral("$"), QStringLiteral("XBT")};
    struct Case {
        const char *text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"$12", 12.0},       {"-$12", -12.0},     {"$-12", -12.0},   {"($12)", -12.0},   {"12 $", 12.0},
        {"US$ 3.5", 3.5},    {"xbt 0.35", 0.35},  {"12-", -12.0},    {"\u221212", -12.0}, {"+7", 7.0},
        {"\u200E12", 12.0},  {"\u200E-12", -12.0}, {"\u200E\u2212\u200E12", -12.0}, {"12\u200F", 12.0},
        {"-(12)", std::nullopt}, {"--12", std::nullopt}, {"$$12", std::nullopt}, {"$", std::nullopt},
        {"(12", std::nullopt},   {"12 13", std::nullopt}, {"   ", 0.0},          {"-0", 0.0},
    };
    for (const Case &c : cases) {
        const std::optional<double> read = TypedNumber::read(QString::fromUtf8(c.text), reader);
        EXPECT_EQ(read, c.expected) << c.text;
        if (read)
            EXPECT_FALSE(std::signbit(*read) && *read == 0.0) << c.text << " reads as a negative zero";
    }
    EXPECT_FALSE(TypedNumber::read(QString(200, u'1'), reader)) << "beyond the length bound";
}

// Foreign amounts keep the decimals their size needs, in every table and the editor.
TEST_F(TypedAmounts, ForeignAmountsShowTheDecimalsTheirSizeNeeds)
{
    const SystemLocalePin pin("en_US.UTF-8");
    ASSERT_TRUE(pin.active()) << pin.problem();
    store.base = QStringLiteral("USD");
    struct Case {
        const char *currency;
        double value;
        QString expected;
    };
    const QString nbsp = QStringLiteral(u"\u00A0");
    const Case cases[] = {
        {"XBT", 0.35, QStringLiteral("XBT") + nbsp + QStringLiteral("0.35")},
        {"XBT", 0.00012345, QStringLiteral("XBT") + nbsp + QStringLiteral("0.00012345")},
        {"XBT", 2.0, QStringLiteral("XBT") + nbsp + QStringLiteral("2.00")},
        {"EUR", 1234.5, QStringLiteral(u"€1,234.50")},
        {"JPY", 1234, QStringLiteral(u"\uFFE51,234")}, // the yen in its own locale
        {"XBT", 0.28349999999999997, QStringLiteral("XBT") + nbsp + QStringLiteral("0.2835")},
        {"XBT", -0.35, QStringLiteral("(XBT") + nbsp + QStringLiteral("0.35)")},
    };
    for (const Case &c : cases) {
        const QString currency = QString::fromLatin1(c.currency);
        const QString shown = NWCurrencyFormatter::foreignAmountText(c.value, currency);
        EXPECT_EQ(shown, c.expected) << c.currency << " " << c.value << " shown as " << shown.toStdString();
        NWCurrencyFormatter reader(2, NWCurrencyFormatter::ApplicationNegativeFormat);
        reader.setCustomCurrency(currency);
        EXPECT_EQ(reader.readTyped(shown), std::round(c.value * 1e8) / 1e8) << shown.toStdString();
    }
}

} // namespace

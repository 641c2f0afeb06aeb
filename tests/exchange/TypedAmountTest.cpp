#include "FakeMoneyStore.h"
#include "SystemLocalePin.h"

#include "exchange/NWCurrencyFormatter.h"
#include "model/TypedNumber.h"

#include <gtest/gtest.h>
#include <cmath>
#include <set>
#include <string>

namespace {

// The locales people type in, as the C library names them; scripts/deps generates each.
const char *const kLocales[] = {"C", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
const char *const kBases[] = {"USD", "EUR", "PLN", "JPY"};

struct TypedCase {
    const char *text;
    std::optional<double> intended; // nothing: refused wherever it is typed
    // "locale/base" pairs where the text is refused: the user's marks and the currency's
    // both read it as no number, or neither may decide between two readings.
    std::set<std::string> refusedIn;
};

std::set<std::string> pairs(std::initializer_list<const char *> locales, std::initializer_list<const char *> bases)
{
    std::set<std::string> out;
    for (const char *l : locales)
        for (const char *b : bases)
            out.insert(std::string(l) + "/" + b);
    return out;
}

const TypedCase kTyped[] = {
    // The plain form reads everywhere: where "." groups, "1234.56" is no grouping at all.
    {"1234.56", 1234.56, {}},
    // A decimal comma: the user's mark, else the currency's (the zloty writes "52 885,29 zł").
    {"1234,56", 1234.56, pairs({"C", "en_US.UTF-8"}, {"USD", "EUR", "JPY"})},
    {"1,234.56", 1234.56, pairs({"de_DE.UTF-8", "fr_FR.UTF-8"}, {"PLN"})},
    {"1.234,56", 1234.56, pairs({"C", "en_US.UTF-8", "fr_FR.UTF-8"}, {"USD", "EUR", "PLN", "JPY"})},
    {"1 234,56", 1234.56, pairs({"C", "en_US.UTF-8"}, {"USD", "EUR", "JPY"})},
    {"12,5", 12.5, pairs({"C", "en_US.UTF-8"}, {"USD", "EUR", "JPY"})},
    {"-12", -12.0, {}},
    {"(12)", -12.0, {}},
    {"abc", std::nullopt, {}},
    {"12x", std::nullopt, {}},
    {"1e400", std::nullopt, {}},
    {"", 0.0, {}},
};

class TypedAmounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.rows.insert(QStringLiteral("PLN"), {QStringLiteral("zł"), QStringLiteral("pl")});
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
                const std::optional<double> read = amounts.readTyped(QString::fromUtf8(c.text));
                const bool refused = !c.intended || c.refusedIn.count(where) > 0;
                if (refused) {
                    EXPECT_FALSE(read.has_value()) << where << " \"" << c.text << "\" read as " << read.value_or(0);
                } else {
                    ASSERT_TRUE(read.has_value()) << where << " \"" << c.text << "\" refused";
                    EXPECT_DOUBLE_EQ(*read, *c.intended) << where << " \"" << c.text << "\"";
                }
            }
            // What the screen shows reads back as the amount shown, whole amounts included
            // ("$1,234" is no decimal comma under a German locale).
            const NWCurrencyFormatter whole(0, NWCurrencyFormatter::ApplicationNegativeFormat);
            for (const double value : {1234.56, -1234.56, 0.5}) {
                const QString shown = amounts.stringFromNumber(value);
                EXPECT_EQ(amounts.readTyped(shown), value) << where << " " << shown.toStdString();
            }
            for (const double value : {1234.0, -1234567.0}) {
                const QString shown = whole.stringFromNumber(value);
                EXPECT_EQ(whole.readTyped(shown), value) << where << " " << shown.toStdString();
            }
        }
    }
}

// The acceptance of a group mark, and the refusals that keep a text from being read in part.
TEST(TypedNumberDigits, GroupMarksOnlyStandBetweenGroupsOfThree)
{
    const TypedNumber::Marks english{QChar(u'.'), QStringLiteral(",")};
    const TypedNumber::Marks german{QChar(u','), QStringLiteral(".")};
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
        {"EUR", 1234.5, QStringLiteral(u"€") + nbsp + QStringLiteral("1,234.50")},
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

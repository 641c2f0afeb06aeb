#include "FakeMoneyStore.h"

#include "exchange/MoneyFormatCache.h"
#include "exchange/NWCurrencyFormatter.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// Texts are compared code point by code point: ICU puts non-breaking spaces (U+00A0) and
// full-width signs in some locales, which a plain-looking expectation would hide.
const QString NBSP = QStringLiteral(u"\u00A0");

struct FormatCase {
    const char *name;
    int digits;
    double value;
    QString expected;
};

class MoneyFormatting : public ::testing::Test {
protected:
    FakeMoneyStore store;
};

TEST_F(MoneyFormatting, BaseDollarsWithApplicationNegativeFormat)
{
    store.base = QStringLiteral("USD");
    const FormatCase cases[] = {
        {"rounds to whole", 0, 1234.56, QStringLiteral("$1,235")},
        {"negative in parentheses", 0, -1234.56, QStringLiteral("($1,235)")},
        {"half goes to even", 0, 1234.5, QStringLiteral("$1,234")},
        {"half goes to even upwards", 0, 1235.5, QStringLiteral("$1,236")},
        {"zero", 0, 0.0, QStringLiteral("$0")},
        {"signed zero is plain zero", 0, -0.0, QStringLiteral("$0")},
        {"two digits negative", 2, -1234.56, QStringLiteral("($1,234.56)")},
        {"two digits keeps cents", 2, 1234.5, QStringLiteral("$1,234.50")},
        {"millions grouped", 0, -9876543.21, QStringLiteral("($9,876,543)")},
        {"currency default digits", -1, -0.5, QStringLiteral("($0.50)")},
    };
    for (const FormatCase &c : cases) {
        const NWCurrencyFormatter formatter(c.digits, NWCurrencyFormatter::ApplicationNegativeFormat);
        EXPECT_EQ(formatter.stringFromNumber(c.value), c.expected) << c.name;
    }
}

TEST_F(MoneyFormatting, PlatformDefaultsWithoutSettings)
{
    store.base = QStringLiteral("USD");
    const NWCurrencyFormatter formatter;
    EXPECT_EQ(formatter.numDigits(), -1);
    EXPECT_FALSE(formatter.negativeFormat().has_value());
    EXPECT_EQ(formatter.stringFromNumber(1234.567), QStringLiteral("$1,234.57"));
    EXPECT_EQ(formatter.stringFromNumber(-1234.5), QStringLiteral("-$1,234.50"));
}

TEST_F(MoneyFormatting, ObjectValueFormatsNumbersOnly)
{
    store.base = QStringLiteral("USD");
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(-42)), QStringLiteral("($42)"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(qint64(5'000'000'000))), QStringLiteral("$5,000,000,000"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(12.4f)), QStringLiteral("$12"));
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant(QStringLiteral("12"))).isNull());
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant()).isNull());
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant(true)).isNull());
}

// Locales whose data is stable across ICU releases, written out exactly.
TEST_F(MoneyFormatting, StableLocalesExactText)
{
    struct LocaleCase {
        const char *base;
        int digits;
        double value;
        QString expected;
    };
    const LocaleCase cases[] = {
        {"GBP", 2, 1234.56, QStringLiteral("£1,234.56")},
        {"GBP", 2, -1234.56, QStringLiteral("(£1,234.56)")},
        // The store's yen sign (U+00A5), not the full-width one the Japanese locale has.
        {"JPY", -1, 1234.56, QStringLiteral(u"\u00A51,235")},
        {"JPY", -1, -1234.56, QStringLiteral(u"(\u00A51,235)")},
        {"JPY", 2, 1234.56, QStringLiteral(u"\u00A51,234.56")},
        // The euro in the user's (English) format; gold and bitcoin, whose symbols end in a
        // letter, keep a non-breaking space between symbol and number.
        {"EUR", 2, 1234.56, QStringLiteral("€1,234.56")},
        {"EUR", 0, -1234.56, QStringLiteral("(€1,235)")},
        {"XAU", 0, 12.0, QStringLiteral("oz") + NBSP + QStringLiteral("12")},
        {"XBT", 2, 0.5, QStringLiteral("B") + NBSP + QStringLiteral("0.50")},
    };
    for (const LocaleCase &c : cases) {
        store.base = QString::fromLatin1(c.base);
        const NWCurrencyFormatter formatter(c.digits, NWCurrencyFormatter::ApplicationNegativeFormat);
        EXPECT_EQ(formatter.stringFromNumber(c.value), c.expected) << c.base << " " << c.value;
    }
}

TEST_F(MoneyFormatting, NoBaseCurrencyFollowsTheUserLocale)
{
    const NWCurrencyFormatter formatter(-1, NWCurrencyFormatter::ApplicationNegativeFormat);
    platform::UserLocale::setOverride(QStringLiteral("en_GB"));
    EXPECT_EQ(formatter.stringFromNumber(-1234.5), QStringLiteral("(£1,234.50)"));
    platform::UserLocale::setOverride(QStringLiteral("ja_JP"));
    EXPECT_EQ(formatter.stringFromNumber(1234.5), QStringLiteral(u"\uFFE51,234"));
    platform::UserLocale::setOverride(QStringLiteral("en_US"));
    EXPECT_EQ(formatter.stringFromNumber(1234.5), QStringLiteral("$1,234.50"));
}

// Under the C/POSIX locale the formatter writes the currency the store converts into.
TEST_F(MoneyFormatting, UnderTheCLocaleAmountsAreInTheStoresDollars)
{
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    platform::UserLocale::setOverride(std::nullopt);
    const NWCurrencyFormatter formatter(2, NWCurrencyFormatter::ApplicationNegativeFormat);
    EXPECT_EQ(platform::UserLocale::currencyCode(), QStringLiteral("USD"));
    EXPECT_TRUE(formatter.stringFromNumber(-1234.5).startsWith(QStringLiteral("($")))
        << formatter.stringFromNumber(-1234.5).toStdString();
    EXPECT_DOUBLE_EQ(formatter.valueForString(formatter.stringFromNumber(1234.5)), 1234.5);
    // Grouped and with the symbol against the digits, as every other amount reads: not the
    // POSIX locale's "$ 2500000".
    const NWCurrencyFormatter whole(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    EXPECT_EQ(whole.stringFromNumber(2500000), QStringLiteral("$2,500,000"));
    EXPECT_EQ(whole.stringFromNumber(0), QStringLiteral("$0"));
    EXPECT_EQ(whole.stringFromNumber(-657499), QStringLiteral("($657,499)"));
    QLocale::setDefault(previous);
}

// Rates are written with the places the user chose, so that choosing fewer shows fewer; only
// a rate those places would write as 0 keeps its first significant digit, up to ten places.
TEST(RateDecimals, TheChosenPlacesUnlessTheyWouldWriteARateAsZero)
{
    struct Case {
        double rate;
        int userDecimals;
        int expected;
    } const cases[] = {
        {1.0823, 3, 3},
        {1.0823, 1, 1},       // the user's one place, not four significant digits
        {0.85, 1, 1},
        {1234.5, 0, 0},
        {0.000321, 5, 5},     // a peso against the dollar: "0.00032"
        {0.000321, 1, 4},     // not "0": "0.0003"
        {-0.000321, 2, 4},
        {0.0067, 3, 3},       // a yen against the dollar
        {0.000000000321, 5, 10}, // the ten-place limit wins
        {0.0, 5, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NWCurrencyFormatter::rateDecimals(c.rate, c.userDecimals), c.expected)
            << c.rate << " with " << c.userDecimals;
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto shown = [](double rate, int places) {
        return NWCurrencyFormatter::toDecimalExchRateString(rate, NWCurrencyFormatter::rateDecimals(rate, places));
    };
    EXPECT_EQ(shown(1.0823, 3), QStringLiteral("1.082"));
    EXPECT_EQ(shown(1.0823, 1), QStringLiteral("1.1"));
    EXPECT_EQ(shown(0.00032156, 5), QStringLiteral("0.00032"));
    EXPECT_EQ(shown(0.00032156, 1), QStringLiteral("0.0003"));
    EXPECT_EQ(shown(0.00096, 3), QStringLiteral("0.001"));
    QLocale::setDefault(previous);
}

TEST_F(MoneyFormatting, BaseWithoutRowShowsItsCodeAsSymbol)
{
    store.otherLocales.insert(QStringLiteral("CAD"), QStringLiteral("en_CA"));
    store.base = QStringLiteral("CAD");
    const NWCurrencyFormatter formatter(2, NWCurrencyFormatter::ApplicationNegativeFormat);
    EXPECT_EQ(formatter.stringFromNumber(-1234.56), QStringLiteral("(CAD") + NBSP + QStringLiteral("1,234.56)"));

    // A code no locale uses is written with the code alone as its currency.
    store.base = QStringLiteral("QQQ");
    EXPECT_EQ(formatter.stringFromNumber(5.0), QStringLiteral("QQQ") + NBSP + QStringLiteral("5.00"));
}

TEST_F(MoneyFormatting, EachCallReadsTheStoreAfresh)
{
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    store.base = QStringLiteral("USD");
    EXPECT_EQ(formatter.stringFromNumber(10.0), QStringLiteral("$10"));
    store.base = QStringLiteral("GBP");
    EXPECT_EQ(formatter.stringFromNumber(10.0), QStringLiteral("£10"));
    store.rows[QStringLiteral("GBP")].symbol = QStringLiteral("GB£");
    EXPECT_EQ(formatter.stringFromNumber(10.0), QStringLiteral("GB£10"));
}

TEST_F(MoneyFormatting, CustomCurrencyUsesItsOwnLocaleAndSymbol)
{
    store.base = QStringLiteral("USD");
    NWCurrencyFormatter formatter(2, NWCurrencyFormatter::ApplicationNegativeFormat);
    formatter.setCustomCurrency(QStringLiteral("GBP"));
    EXPECT_EQ(formatter.stringFromNumber(1234.56), QStringLiteral("£1,234.56"));
    EXPECT_EQ(formatter.stringFromNumber(-1234.56), QStringLiteral("(£1,234.56)"));

    // The yen keeps its own whole-number default and the Japanese locale's sign.
    formatter.setCustomCurrency(QStringLiteral("JPY"));
    formatter.setNumDigits(-1);
    EXPECT_EQ(formatter.stringFromNumber(1234.56), QStringLiteral(u"\uFFE51,235"));

    // The euro's row names no locale: it gets its own sign all the same.
    formatter.setCustomCurrency(QStringLiteral("EUR"));
    EXPECT_EQ(formatter.stringFromNumber(3.5), QStringLiteral("€3.50"));

    // An unknown code still formats, under its own code.
    formatter.setCustomCurrency(QStringLiteral("QQQ"));
    EXPECT_EQ(formatter.stringFromNumber(3.5), QStringLiteral("QQQ") + NBSP + QStringLiteral("3.50"));

    // Empty means the base currency again.
    formatter.setCustomCurrency(QString());
    EXPECT_EQ(formatter.stringFromNumber(3.5), QStringLiteral("$3.50"));
}

// A maximum of fraction digits below the dollar's two also lowers the minimum to it, so
// short amounts keep as many digits as they are allowed ("$100.0K", "$1.00M").
TEST_F(MoneyFormatting, ShortFormAcrossThousandsAndMillions)
{
    store.base = QStringLiteral("USD");
    const FormatCase cases[] = {
        {"small", 0, 999.4, QStringLiteral("$999")},
        {"100,000 is not shortened", 0, 100'000.0, QStringLiteral("$100,000")},
        {"just above 100,000 is thousands", 0, 100'000.01, QStringLiteral("$100.0K")},
        {"thousands with one digit", 0, 123'456.0, QStringLiteral("$123.5K")},
        {"1,000,000 is still thousands", 0, 1'000'000.0, QStringLiteral("$1,000.0K")},
        {"just above a million", 0, 1'000'000.01, QStringLiteral("$1.00M")},
        {"millions with three digits", 0, 1'234'567.0, QStringLiteral("$1.235M")},
        {"just below ten million", 0, 9'999'999.0, QStringLiteral("$10.00M")},
        {"ten million with two digits", 0, 10'000'000.0, QStringLiteral("$10.00M")},
        {"tens of millions", 0, 12'345'678.0, QStringLiteral("$12.35M")},
        {"hundred million with one digit", 0, 100'000'000.0, QStringLiteral("$100.0M")},
        {"billions stay millions", 0, 2'345'678'901.0, QStringLiteral("$2,345.7M")},
        {"negatives are never shortened", 0, -5'000'000.0, QStringLiteral("($5,000,000)")},
        {"large negative", 0, -123'456.0, QStringLiteral("($123,456)")},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(NWCurrencyFormatter::currencyFormattedString(c.value, true), c.expected) << c.name;

    EXPECT_EQ(NWCurrencyFormatter::currencyFormattedString(1'234'567.0, false), QStringLiteral("$1,234,567"));
    EXPECT_EQ(NWCurrencyFormatter::currencyFormattedString(-1234.56, false), QStringLiteral("($1,235)"));
    EXPECT_EQ(NWCurrencyFormatter::currencyFormattedString(std::nan(""), true), QStringLiteral("$NaN"));
}

TEST_F(MoneyFormatting, ValueForStringReadsCurrencyTextLeniently)
{
    store.base = QStringLiteral("USD");
    const NWCurrencyFormatter formatter(2, NWCurrencyFormatter::ApplicationNegativeFormat);
    struct ParseCase {
        QString text;
        double expected;
    };
    const ParseCase cases[] = {
        {QStringLiteral("$1,234.56"), 1234.56},
        {QStringLiteral("($1,234.56)"), -1234.56},
        {QStringLiteral("  $1,234.56 "), 1234.56},
        {QStringLiteral("1234.56"), 1234.56},
        {QStringLiteral("$0"), 0.0},
        {QStringLiteral("abc"), 0.0},
        {QStringLiteral(""), 0.0},
        {QStringLiteral("$12abc"), 0.0},
        // Texts that read as no finite number: an infinity or NaN would make every later
        // save of the data file fail.
        {QStringLiteral("\u221E"), 0.0},
        {QStringLiteral("-\u221E"), 0.0},
        {QStringLiteral("1e400"), 0.0},
        {QStringLiteral("-1e400"), 0.0},
        {QStringLiteral("NaN"), 0.0},
    };
    for (const ParseCase &c : cases)
        EXPECT_DOUBLE_EQ(formatter.valueForString(c.text), c.expected) << c.text.toStdString();

    // Reading round-trips what formatting wrote, in another locale too.
    store.base = QStringLiteral("GBP");
    EXPECT_DOUBLE_EQ(formatter.valueForString(formatter.stringFromNumber(-98765.43)), -98765.43);
    store.base = QStringLiteral("EUR");
    EXPECT_DOUBLE_EQ(formatter.valueForString(formatter.stringFromNumber(4321.5)), 4321.5);
}

TEST_F(MoneyFormatting, NumberFromStringHonoursLeniency)
{
    store.base = QStringLiteral("USD");
    NWCurrencyFormatter formatter(2, NWCurrencyFormatter::ApplicationNegativeFormat);
    EXPECT_EQ(formatter.numberFromString(QStringLiteral("$1,234.56")), 1234.56);
    EXPECT_FALSE(formatter.numberFromString(QStringLiteral("1234.56")).has_value());
    formatter.setLenient(true);
    EXPECT_EQ(formatter.numberFromString(QStringLiteral("1234.56")), 1234.56);
    EXPECT_FALSE(formatter.numberFromString(QStringLiteral("twelve")).has_value());
    for (const char *text : {"\u221E", "1e400", "NaN"})
        EXPECT_FALSE(formatter.numberFromString(QString::fromUtf8(text)).has_value()) << text;
}

TEST_F(MoneyFormatting, FormattersAreReusedNotRebuilt)
{
    store.base = QStringLiteral("USD");
    MoneyFormatCache::clear();
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    formatter.stringFromNumber(1.0);
    const int afterFirst = MoneyFormatCache::size();
    for (int i = 0; i < 100; ++i)
        NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(i);
    EXPECT_EQ(MoneyFormatCache::size(), afterFirst);
    store.base = QStringLiteral("GBP");
    formatter.stringFromNumber(1.0);
    EXPECT_EQ(MoneyFormatCache::size(), afterFirst + 1);
}

TEST_F(MoneyFormatting, MalformedNegativeFormatFallsBackToTheLocales)
{
    store.base = QStringLiteral("USD");
    const NWCurrencyFormatter formatter(0, QStringLiteral("(¤0;0;0)"));
    EXPECT_EQ(formatter.stringFromNumber(-5.0), QStringLiteral("-$5"));
}

} // namespace

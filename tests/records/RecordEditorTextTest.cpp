/*
 * Exercises the upward rounding of converted amounts and the texts that money and exchange rates
 * are written to and read from. The rounding tests are plain arithmetic and need no setup. The
 * text tests run on a fixture that pins the locale to en_US and the base currency to US dollars
 * before each one, because the expected strings spell out separators and currency signs. Text that
 * cannot be read must come back as nullopt, which keeps it distinct from a real zero.
 */
#include "SystemLocalePin.h"
#include "RecordsFixture.h"

#include "records/RecordEditorText.h"

#include <cmath>
#include <limits>

namespace {

TEST(RecordEditorTextRoundUp, ConversionsRoundUpToWholeHundredths)
{
    struct Case {
        double amount;
        double rate;
        double expected;
    } const cases[] = {
        {100, 0.9213, 92.13},    // a product a hair above its decimal value stays put
        {10.005, 1, 10.01},      // anything past the cents goes up
        {12.341, 1, 12.35},
        {12.34, 1, 12.34},       // already whole cents
        {100, 0.07, 7.00},       // 7.000000000000001 in binary: not 7.01
        {3, 0.1, 0.30},          // 0.30000000000000004
        {1.1, 1.1, 1.21},        // 1.2100000000000002
        {0.001, 1, 0.01},
        {0, 1.2345, 0},
        {123456789.123, 1, 123456789.13},
        {1e16, 1, 1e16},         // beyond the cents already
        {-12.341, 1, -12.34},    // negative amounts go towards positive infinity
        {-12.34, 1, -12.34},
        {-0.001, 1, 0},
    };
    for (const Case &c : cases) {
        // The product is taken in double, so binary noise reaches roundUp: 100 x 0.07 arrives
        // slightly above 7 and must still give 7.00, while 10.005 must go up to 10.01.
        const double result = RecordEditorText::roundUp(c.amount * c.rate, 2);
        EXPECT_EQ(result, c.expected) << c.amount << " x " << c.rate;
        // The equality above cannot catch this, since -0.0 == 0: rounding -0.001 up passes through
        // -0.1 hundredths, whose ceiling is -0.0.
        EXPECT_FALSE(std::signbit(result) && result == 0) << "no negative zero for " << c.amount;
    }
}

TEST(RecordEditorTextRoundUp, OtherScalesAndNonFiniteValues)
{
    EXPECT_EQ(RecordEditorText::roundUp(1.2341, 3), 1.235);
    EXPECT_EQ(RecordEditorText::roundUp(1.2, 0), 2.0);
    // A negative scale rounds left of the decimal point, here to whole hundreds.
    EXPECT_EQ(RecordEditorText::roundUp(1234.0, -2), 1300.0);
    // NaN is unequal even to itself, so EXPECT_EQ would not do.
    EXPECT_TRUE(std::isnan(RecordEditorText::roundUp(std::nan(""), 2)));
    EXPECT_EQ(RecordEditorText::roundUp(std::numeric_limits<double>::infinity(), 2),
              std::numeric_limits<double>::infinity());
}

class RecordEditorTextFixture : public RecordsFixture {};

TEST_F(RecordEditorTextFixture, MoneyTextsReadBackAsTheyWereWritten)
{
    EXPECT_EQ(RecordEditorText::toCurrencyString(1234.5), QStringLiteral("$1,234.50"));
    EXPECT_EQ(RecordEditorText::toCurrencyString(-1234.5), QStringLiteral("($1,234.50)"));
    EXPECT_EQ(RecordEditorText::readAmount(QStringLiteral("($1,234.50)"), QString()), -1234.5);
    EXPECT_EQ(RecordEditorText::readAmount(QStringLiteral("1234.5"), QString()), 1234.5);
    EXPECT_EQ(RecordEditorText::readAmount(QStringLiteral("lots"), QString()), std::nullopt);

    const QString pounds = RecordEditorText::toForeignCurrencyString(12.5, std::nullopt, QStringLiteral("GBP"));
    EXPECT_TRUE(pounds.contains(QStringLiteral("£"))) << pounds.toStdString();
    EXPECT_EQ(RecordEditorText::readAmount(pounds, QStringLiteral("GBP")), 12.5);
}

TEST_F(RecordEditorTextFixture, RateTextsShowNoTrailingZeros)
{
    EXPECT_EQ(RecordEditorText::toDecimalExchRateString(1.5, 5), QStringLiteral("1.5"));
    EXPECT_EQ(RecordEditorText::toDecimalExchRateString(0.92134567, 5), QStringLiteral("0.92135"));
    // Rates round to nearest, unlike converted amounts: rounding up would give 0.93.
    EXPECT_EQ(RecordEditorText::toDecimalExchRateString(0.92134567, 2), QStringLiteral("0.92"));
    EXPECT_EQ(RecordEditorText::toDecimalExchRateString(2, 5), QStringLiteral("2"));
    EXPECT_EQ(RecordEditorText::toDecimalExchRateString(12345.5, 5), QStringLiteral("12345.5"));

    EXPECT_EQ(RecordEditorText::rateFromString(QStringLiteral(" 0.9213 ")), 0.9213);
    EXPECT_EQ(RecordEditorText::rateFromString(QStringLiteral("abc")), std::nullopt);
    EXPECT_EQ(RecordEditorText::rateFromString(QStringLiteral("")), std::nullopt);
}

TEST_F(RecordEditorTextFixture, RatesFollowTheUsersLocale)
{
    const SystemLocalePin german("de_DE.UTF-8");
    // Stops here if the German locale did not take effect, as the comparisons below would then say
    // nothing about the conversions.
    ASSERT_TRUE(german.active()) << german.problem();
    EXPECT_EQ(RecordEditorText::toDecimalExchRateString(1.25, 5), QStringLiteral("1,25"));
    EXPECT_EQ(RecordEditorText::rateFromString(QStringLiteral("1,25")), 1.25);
}

} // namespace

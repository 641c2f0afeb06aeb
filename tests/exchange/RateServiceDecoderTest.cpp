/*
 * Feeds literal JSON bodies to the decoders for euro rates, gold prices, rate history and bitcoin
 * prices, and checks which they accept and what values come out. The euro, gold and history
 * decoders take raw bytes and yield either a whole result or nothing, so one bad element refuses
 * the entire answer. Bitcoin goes in two steps: the bytes are parsed into a generic value, which
 * is then walked down to a single number. Unknown extra keys are tolerated, while a missing key or
 * a value of the wrong JSON type is not.
 */
#include "exchange/RateServiceDecoder.h"

#include <gtest/gtest.h>

namespace {

// One row of the euro and gold tables; the name appears only in failure output, to tell which body
// went wrong.
struct DecodeCase {
    const char *name;
    const char *body;
    bool decodes;
};

TEST(RateServiceDecoder, EuroAnswersDecodeWholeOrNotAtAll)
{
    const DecodeCase cases[] = {
        {"integral rate", R"({"date":"2024-03-07","values":[{"code":"USD","rate":1}]})", true},
        {"extra keys", R"({"date":"x","values":[{"code":"USD","rate":1.5,"name":"d"}],"more":true})", true},
        {"empty list", R"({"date":"x","values":[]})", true},
        {"no date", R"({"values":[{"code":"USD","rate":1.0915}]})", false},
        {"null date", R"({"date":null,"values":[]})", false},
        {"date a number", R"({"date":20240307,"values":[]})", false},
        {"values an object", R"({"date":"x","values":{"code":"USD","rate":1}})", false},
        {"element without rate", R"({"date":"x","values":[{"code":"USD","rate":1},{"code":"JPY"}]})", false},
        {"rate as text", R"({"date":"x","values":[{"code":"USD","rate":"1.09"}]})", false},
        {"rate as bool", R"({"date":"x","values":[{"code":"USD","rate":true}]})", false},
        {"code a number", R"({"date":"x","values":[{"code":840,"rate":1}]})", false},
        {"top-level array", R"([{"date":"x","values":[]}])", false},
        {"not JSON", "<a/>", false},
        {"empty body", "", false},
    };
    for (const DecodeCase &c : cases) {
        QString error;
        const auto decoded = RateServiceDecoder::euroRates(QByteArray(c.body), &error);
        EXPECT_EQ(decoded.has_value(), c.decodes) << c.name;
        // The error text must be empty exactly when decoding succeeds, so a refusal without a
        // message fails too, even for an empty body.
        EXPECT_EQ(error.isEmpty(), c.decodes) << c.name << ": " << error.toStdString();
    }
    const auto rates = RateServiceDecoder::euroRates(QByteArray(R"({"date":"d","values":[{"code":"USD","rate":1}]})"));
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->date, QStringLiteral("d"));
    // Stops the test on a wrong size, since the lines below index the first element.
    ASSERT_EQ(rates->values.size(), 1);
    EXPECT_EQ(rates->values[0].code, QStringLiteral("USD"));
    EXPECT_DOUBLE_EQ(rates->values[0].rate, 1.0);
}

TEST(RateServiceDecoder, GoldAnswersWantIntegralDateParts)
{
    const char *good = R"({"codeFrom":"XAU","codeTo":"USD","exchangeRate":950.5,"year":2024,"month":3,"day":7})";
    // Date parts are judged by value, not spelling: 7.0 passes as 7, but 7.5 is refused. 1e20 is a
    // whole number yet exceeds the signed 64-bit maximum of about 9.2e18.
    const DecodeCase cases[] = {
        {"complete", good, true},
        {"extra key", R"({"codeFrom":"XAU","codeTo":"USD","exchangeRate":950,"year":2024,"month":3,"day":7,"x":1})",
         true},
        {"integral written as 7.0", R"({"codeFrom":"XAU","codeTo":"USD","exchangeRate":1,"year":2024,"month":3,"day":7.0})",
         true},
        {"day with a fraction", R"({"codeFrom":"XAU","codeTo":"USD","exchangeRate":1,"year":2024,"month":3,"day":7.5})",
         false},
        {"year beyond 64 bits", R"({"codeFrom":"XAU","codeTo":"USD","exchangeRate":1,"year":1e20,"month":3,"day":7})",
         false},
        {"no codeTo", R"({"codeFrom":"XAU","exchangeRate":1,"year":2024,"month":3,"day":7})", false},
        {"rate as text", R"({"codeFrom":"XAU","codeTo":"USD","exchangeRate":"1","year":2024,"month":3,"day":7})", false},
    };
    for (const DecodeCase &c : cases) {
        QString error;
        EXPECT_EQ(RateServiceDecoder::goldPrice(QByteArray(c.body), &error).has_value(), c.decodes) << c.name;
    }
    EXPECT_DOUBLE_EQ(RateServiceDecoder::goldPrice(QByteArray(good))->exchangeRate, 950.5);
}

TEST(RateServiceDecoder, HistoryAnswersFollowTheSameRules)
{
    EXPECT_TRUE(RateServiceDecoder::history(QByteArray(R"({"status":0,"xchg":[{"ts":"t","x":2}]})")));
    // The list is empty here, so only the fractional status can cause the refusal.
    EXPECT_FALSE(RateServiceDecoder::history(QByteArray(R"({"status":0.5,"xchg":[]})")));
    EXPECT_FALSE(RateServiceDecoder::history(QByteArray(R"({"status":0,"xchg":[{"ts":1,"x":2}]})")));
}

TEST(RateServiceDecoder, BitcoinPriceIsWalkedByIndexCodeAndRateFloat)
{
    struct BitcoinCase {
        const char *body;
        std::optional<double> price;
    };
    // Each body is valid JSON, so an empty result comes from its shape, not its syntax.
    const BitcoinCase cases[] = {
        {R"({"bpi":{"USD":{"rate_float":150000}}})", 150000.0},
        {R"({"time":{},"bpi":{"EUR":{"rate_float":1},"USD":{"rate_float":650.1,"rate":"650.1"}}})", 650.1},
        {R"({"bpi":{"USD":{"rate_float":"150000"}}})", std::nullopt},
        {R"({"bpi":{"EUR":{"rate_float":1}}})", std::nullopt},
        {R"({"bpi":{"USD":150000}})", std::nullopt},
        {R"({"bpi":[]})", std::nullopt},
        {R"({"USD":{"rate_float":1}})", std::nullopt},
        {R"([1,2])", std::nullopt},
    };
    for (const BitcoinCase &c : cases) {
        QString error;
        const QVariant object = RateServiceDecoder::parse(QByteArray(c.body), &error);
        // Compares whole optionals: an expected nullopt matches only an empty result, never a
        // price of 0.
        EXPECT_EQ(RateServiceDecoder::bitcoinPrice(object, QStringLiteral("USD")), c.price) << c.body;
    }
}

} // namespace

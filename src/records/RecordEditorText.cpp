/*
 * Turns amounts and rates into the texts of fields and reads typed texts back, leaving the
 * formatting and parsing to NWCurrencyFormatter and PersonalMarks. Amounts are read with the same
 * negative format that they are written with by default. readAmount and rateFromString pass on
 * just the value of the fuller readings that interpretAmount and interpretRate give. roundUp
 * stands apart: it works on decimal digits in an integer. No state is kept between calls.
 */
#include "records/RecordEditorText.h"

#include "exchange/NWCurrencyFormatter.h"
#include "exchange/PersonalMarks.h"
#include "model/TypedNumber.h"
#include "platform/UserLocale.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

QString RecordEditorText::negativeFormat()
{
    return NWCurrencyFormatter::ApplicationNegativeFormat;
}

QString RecordEditorText::toCurrencyString(double value, const std::optional<QString> &format)
{
    const NWCurrencyFormatter formatter(2, format ? format : std::optional<QString>(negativeFormat()));
    return formatter.stringFromNumber(value);
}

QString RecordEditorText::toForeignCurrencyString(double value, const std::optional<QString> &format,
                                                  const QString &currency)
{
    // Asking for the default format by name is the same as giving none; only a different format
    // needs a formatter set up by hand.
    if (!format || *format == negativeFormat())
        return NWCurrencyFormatter::foreignAmountText(value, currency);
    NWCurrencyFormatter formatter(NWCurrencyFormatter::foreignFractionDigits(value, currency), format);
    formatter.setCustomCurrency(currency);
    return formatter.stringFromNumber(value);
}

std::optional<double> RecordEditorText::readAmount(const QString &text, const QString &currency)
{
    return interpretAmount(text, currency).value;
}

TypedNumber::Reading RecordEditorText::interpretAmount(const QString &text, const QString &currency)
{
    NWCurrencyFormatter formatter(2, negativeFormat());
    if (!currency.isEmpty())
        formatter.setCustomCurrency(currency);
    return formatter.interpretTyped(text);
}

QString RecordEditorText::toDecimalExchRateString(double rate, int decimals)
{
    return NWCurrencyFormatter::toDecimalExchRateString(rate, decimals);
}

std::optional<double> RecordEditorText::rateFromString(const QString &text)
{
    // A blank rate has to come back as nothing rather than as a number, so it is sorted out before
    // the parser sees it.
    if (TypedNumber::isBlank(text))
        return std::nullopt;
    return interpretRate(text).value;
}

TypedNumber::Reading RecordEditorText::interpretRate(const QString &text)
{
    // In the person's marks, which include those rates are written in
    // (toDecimalExchRateString), so a rate shown reads back.
    return PersonalMarks::interpret(text);
}

double RecordEditorText::roundUp(double value, int scale)
{
    // NaN and the infinities have no digits to round and go back unchanged; a negative zero
    // becomes plain 0.
    if (!std::isfinite(value) || value == 0.0)
        return value == 0.0 ? 0.0 : value;

    // The value to 15 significant digits: mantissa M (15 digits) times 10^(exp - 14).
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, 14);
    const std::string text(buffer, written.ptr);
    const std::size_t ePos = text.find('e');
    std::int64_t mantissa = 0;
    for (std::size_t i = 0; i < ePos; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            mantissa = mantissa * 10 + (text[i] - '0');
    }
    int exponent = 0;
    // std::from_chars accepts a minus sign but not a plus, so the "+" of "e+01" is stepped over.
    std::from_chars(text.data() + ePos + 1 + (text[ePos + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
    const bool negative = value < 0;

    // Digits beyond the scale: `drop` of them. None means the 15-digit value is exact there.
    const int drop = -(exponent - 14 + scale);
    // With scale 2 this is reached from 1e12 upwards, where 15 digits end at or before the
    // hundredths.
    if (drop <= 0) {
        double result = 0;
        std::from_chars(text.data(), text.data() + text.size(), result);
        return negative ? -result : result;
    }

    std::int64_t units = 0; // the amount in units of 10^-scale, truncated
    bool remainder = false;
    // 10^19 would overflow the divisor. A mantissa below 10^15 has no whole unit left here anyway,
    // so units stays 0 and a tiny positive amount still rounds up to one unit.
    if (drop > 18) {
        remainder = mantissa != 0;
    } else {
        std::int64_t divisor = 1;
        for (int i = 0; i < drop; ++i)
            divisor *= 10;
        // 12.341 at scale 2 has mantissa 123410000000000 and exponent 1, so drop is 11: units is
        // 1234 with a remainder, which makes 1235 and then 12.35.
        units = mantissa / divisor;
        remainder = mantissa % divisor != 0;
    }
    // Towards positive infinity: a positive amount goes up, a negative one is truncated.
    if (remainder && !negative)
        ++units;
    // Keeps a small negative amount, truncated to nothing, from coming back as -0.
    if (units == 0)
        return 0.0;

    const std::string decimal = std::to_string(units) + "e" + std::to_string(-scale);
    double result = 0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), result);
    return negative ? -result : result;
}

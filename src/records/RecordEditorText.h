#pragma once

#include "model/TypedNumber.h"

#include <QString>
#include <optional>

// The texts of the record editor's fields and the arithmetic behind them: money texts in
// the base or a foreign currency, exchange-rate texts, and the round-up of converted
// amounts to whole hundredths.
class RecordEditorText {
public:
    // Negative amounts are shown in parentheses with the symbol before the digits.
    static QString negativeFormat();

    // `value` as money in the base currency, at most two fraction digits.
    static QString toCurrencyString(double value, const std::optional<QString> &format = std::nullopt);
    // `value` as money in `currency`, with the decimals the amount needs.
    static QString toForeignCurrencyString(double value, const std::optional<QString> &format,
                                           const QString &currency);

    // An amount a person typed into a row of `currency` (the base currency when empty), in
    // their own number format or as the row shows amounts; empty text is 0, text that is
    // not a number is nothing.
    static std::optional<double> readAmount(const QString &text, const QString &currency);
    static TypedNumber::Reading interpretAmount(const QString &text, const QString &currency);

    // A rate in the user's locale with at most `decimals` fraction digits and no trailing
    // zeros (1.5 stays "1.5").
    static QString toDecimalExchRateString(double rate, int decimals);
    // A typed rate read in the user's locale (the plain form programs write is accepted
    // too); nothing when the text is blank or not a number.
    static std::optional<double> rateFromString(const QString &text);
    // The same for a text that is there, saying where it reads two ways.
    static TypedNumber::Reading interpretRate(const QString &text);

    // `value` rounded towards positive infinity at `scale` decimal places. The binary
    // product of a conversion lies a hair off the decimal amount it stands for (0.07 x 100
    // is 7.000000000000001), so the value is first taken to 15 significant digits, which
    // every double holds exactly, and only what remains beyond the scale rounds up:
    // 12.341 gives 12.35, 12.34 stays 12.34, and 0.07 x 100 gives 7.00, not 7.01.
    static double roundUp(double value, int scale);
};

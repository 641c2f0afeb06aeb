#pragma once

#include <QString>

// Number texts of the chart pages that must read the same under every locale and round as
// C's printf does ("." as the decimal point, halves to even on the binary value: 2.5 with
// no decimals is "2", 0.125 with two is "0.12"). QString::asprintf rounds halves away from
// zero and is not used for them.
namespace ChartNumberText {

// `value` with `decimals` fraction digits, right-aligned to `width` characters with
// blanks ("%6.2f" is fixed(v, 2, 6)).
QString fixed(double value, int decimals, int width = 0);

// The axis step of the bar charts: the whole part of `value` written in decimal, its
// first character kept and every further one replaced by "0", read back. So 246,913.7
// gives 200,000, a single digit stays itself and a negative value gives 0 ("-000").
long long leadingDigitUnit(double value);

} // namespace ChartNumberText

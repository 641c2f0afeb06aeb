#pragma once

#include <QString>

// A number with a fixed count of decimals, "." as the point whatever the locale, rounded
// as C's "%.Nf" does: to the nearest of the exact binary value, so 2.5 with no decimals
// is "2" and 0.125 with two is "0.12". Chart percentages are written with it.
namespace FixedDecimalText {

QString format(double value, int decimals);
// format() followed by "%".
QString percent(double value, int decimals);

} // namespace FixedDecimalText

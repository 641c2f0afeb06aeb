/*
 * Builds number texts independent of the locale, and an axis step taken from the decimal digits
 * themselves.
 */
#include "charts/pie/ChartNumberText.h"

#include "widgets/FixedDecimalText.h"

#include <cmath>
#include <string>

namespace ChartNumberText {

QString fixed(double value, int decimals, int width)
{
    return FixedDecimalText::format(value, decimals).rightJustified(width);
}

long long leadingDigitUnit(double value)
{
    if (!std::isfinite(value) || value < 0.0)
        return 0;
    const double whole = std::trunc(value);
    // Below this bound the cast fits a long long, and so does the unit, which never exceeds the
    // whole part.
    if (whole >= 9.0e18)
        return 0;
    const std::string text = std::to_string(static_cast<long long>(whole));
    long long unit = text[0] - '0';
    for (size_t i = 1; i < text.size(); ++i)
        unit *= 10;
    return unit;
}

} // namespace ChartNumberText

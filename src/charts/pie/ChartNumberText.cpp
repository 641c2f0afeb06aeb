#include "charts/pie/ChartNumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace ChartNumberText {

QString fixed(double value, int decimals, int width)
{
    if (!std::isfinite(value))
        return QString(std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf")).rightJustified(width);
    std::array<char, 400> buffer; // the largest double in fixed notation fits
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data()).rightJustified(width);
}

long long leadingDigitUnit(double value)
{
    if (!std::isfinite(value) || value < 0.0)
        return 0;
    const double whole = std::trunc(value);
    if (whole >= 9.0e18)
        return 0;
    const std::string text = std::to_string(static_cast<long long>(whole));
    long long unit = text[0] - '0';
    for (size_t i = 1; i < text.size(); ++i)
        unit *= 10;
    return unit;
}

} // namespace ChartNumberText

/*
 * Formats doubles through std::to_chars into a stack buffer, without consulting the locale.
 */
#include "widgets/FixedDecimalText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace FixedDecimalText {

QString format(double value, int decimals)
{
    // Only NaN differs from itself.
    if (!std::isfinite(value))
        return value != value ? QStringLiteral("nan") : (value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    // 309 integral digits at most, a sign, a point and the decimals asked for.
    std::array<char, 400> buffer;
    // The clamp keeps the longest result at 1 + 309 + 1 + 40 = 351 characters, within the buffer's
    // 400.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                      std::clamp(decimals, 0, 40));
    if (result.ec != std::errc())
        return {};
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString percent(double value, int decimals)
{
    // Nothing is scaled: 12.5 with one decimal gives "12.5%".
    return format(value, decimals) + QLatin1Char('%');
}

} // namespace FixedDecimalText

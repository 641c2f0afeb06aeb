#pragma once

#include <QString>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>

// How the queries, record types and CSV read the model's optional numbers and texts.
namespace ModelValues {

// A number read as a double: no value reads as 0.
inline double doubleValue(const std::optional<double> &number)
{
    return number.value_or(0.0);
}

// A number read as a signed 32-bit integer (year, month): no value reads as 0, a
// fraction is cut toward zero, and a value beyond the 32-bit range is clamped to it.
inline qint32 int32Value(const std::optional<double> &number)
{
    if (!number || std::isnan(*number))
        return 0;
    const double v = std::trunc(*number);
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

// A change as a fraction of the older amount: divided by the older amount's size, so that
// its sign always follows the change (a debt that shrinks from -200 to -100 is a rise of
// 0.5, not a fall). Callers decide below which older amount no fraction is shown.
inline double changeFraction(double change, double olderAmount)
{
    return change / std::fabs(olderAmount);
}

// Identifier equality: two texts that are present and equal. A text with no value matches
// nothing, not even another text with no value.
inline bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a && b && *a == *b;
}

// Whether a save writes the two numbers the same: both without a value, or both with the
// same bits (a 0 and a -0 are written differently).
inline bool sameBits(const std::optional<double> &a, const std::optional<double> &b)
{
    return a.has_value() == b.has_value() && (!a || std::bit_cast<quint64>(*a) == std::bit_cast<quint64>(*b));
}

// Whether a save writes the two texts the same: both without a value, or both null, or both
// the same characters.
inline bool sameStoredText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return a.has_value() == b.has_value() && (!a || (a->isNull() == b->isNull() && *a == *b));
}

} // namespace ModelValues

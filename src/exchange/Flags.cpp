#include "exchange/Flags.h"

#include <QList>

std::optional<QString> Flags::flagEmoji(const QString &text) const
{
    constexpr char32_t LastCodePoint = 0x10FFFF;
    QString flag;
    flag.reserve(text.size() * 2);
    // By code point, not by UTF-16 unit: a character outside the basic plane shifted as
    // two surrogate halves would become two unrelated characters.
    for (const uint scalar : text.toUcs4()) {
        if (scalar > LastCodePoint - RegionalIndicatorOffset)
            continue;
        const char32_t shifted = scalar + RegionalIndicatorOffset;
        flag += QString::fromUcs4(&shifted, 1);
    }
    if (flag.isEmpty())
        return std::nullopt;
    return flag;
}

#pragma once

#include <QString>
#include <optional>

// Turns letters into regional-indicator symbols, so that a two-letter region code shows
// as its flag emoji ("US" -> the flag of the United States). Holds no state.
class Flags {
public:
    // Every character of `text` moved up by the distance from "A" to the regional
    // indicator A, so a currency code gives its region's flag followed by one lone
    // indicator. Characters that would land past the last Unicode code point are left
    // out; nothing when the result is empty.
    std::optional<QString> flagEmoji(const QString &text) const;

    // The distance from "A" (U+0041) to REGIONAL INDICATOR SYMBOL LETTER A (U+1F1E6).
    static constexpr char32_t RegionalIndicatorOffset = 0x1F1A5;
};

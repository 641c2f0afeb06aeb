#pragma once

#include <QColor>
#include <QString>

// Colours to and from hexadecimal text.
class ColorHex {
public:
    // "RRGGBB" (opaque) or "RRGGBBAA", with an optional leading "#", leading white space
    // and "0x" prefix; digits of either case, read up to the first other character. Any
    // other count of digits is read as a number whose bytes are red, green, blue and alpha
    // from the most significant down (so too few digits give a transparent colour, and
    // more than eight saturate at FFFFFFFF). Unreadable text gives transparent black.
    static QColor colorFromHex(const QString &text);
    // "#" and six lower-case digits of red, green and blue (alpha is left out); empty for an
    // invalid colour.
    static QString hexadecimalValue(const QColor &color);
};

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
    // invalid colour. QColor keeps each component as one of 65536 steps, so the component
    // read back is the smallest that rounds to the stored step: that gives back every
    // component set as k/255 (8-bit values, hex text) and every multiple of 1/256 (0.5
    // included) exactly as given. Callers holding the components should pass them instead.
    static QString hexadecimalValue(const QColor &color);
    // The same from components as given (0 to 1): each times 255.99998474121094, truncated
    // toward zero, so 0.5 gives "7f" and 1.0 gives "ff".
    static QString hexadecimalValue(double red, double green, double blue);
};

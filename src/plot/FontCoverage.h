#pragma once

#include <QFont>
#include <QString>

// A font for a text whose every character finds a glyph. A light or thin face often carries
// fewer scripts than the regular one (DejaVu Sans ExtraLight has no Hebrew), and the
// fallback fonts are looked up at the same weight, so a name could draw as nothing: such a
// text takes the regular weight of the same family.
namespace FontCoverage {

// `font`, or the same at the regular weight when a character of `text` has no glyph in any
// face of `font`'s weight.
QFont covering(const QFont &font, const QString &text);

} // namespace FontCoverage

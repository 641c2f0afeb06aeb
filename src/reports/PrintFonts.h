#pragma once

#include <QFont>
#include <QString>

// The fonts of the printed reports, named as "Helvetica Neue Bold" and the like: the face's
// weight comes from the name's last word, and a system without Helvetica Neue falls back to
// Nimbus Sans, then DejaVu Sans, then the system's fonts for other scripts (Thai). Sizes are
// in pixels, which on the report painter (scaled to one unit per point) are points.
class PrintFonts {
public:
    static QFont font(const QString &name, int size);

    // `font`, or the same at the regular weight when a character of `text` has no glyph in
    // any face of `font`'s weight: the light faces here (DejaVu Sans ExtraLight) carry no
    // Hebrew, and a name must never print as nothing.
    static QFont covering(const QFont &font, const QString &text);
};

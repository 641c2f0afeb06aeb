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
};

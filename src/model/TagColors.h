#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

// The colours a tag can take. A tag stores only the colour name; views look up the fill
// under NAME, the outline under NAME + "_LINE" and the text under NAME + "_TEXT".
class TagColors {
public:
    // "BLUE", "RED", "YELLOW", "ORANGE", "GREEN", "PINK", "GRAY", "WHITE", in this order.
    static const QStringList &colorNames();
    // The 24 colours keyed by NAME, NAME_LINE and NAME_TEXT.
    static QMap<QString, QColor> makeTagColors();
};

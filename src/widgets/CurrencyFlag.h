#pragma once

#include <QPixmap>
#include <QString>

class QFont;
class QLabel;

// Shows a currency's flag in a label: the compiled-in image named by the code when there
// is one (gold, bitcoin), else the flag emoji of the region the code starts with; nothing
// for an empty code. The code becomes the label's tooltip.
class CurrencyFlag {
public:
    static void show(QLabel *label, const QString &currencyCode, int size = 18);
    // The flag emoji of the first two letters of `code` ("" when they are not letters A-Z).
    static QString regionFlag(const QString &code);
    // The region's flag emoji drawn in `font` at `devicePixelRatio`, on a transparent
    // background as tall as the font's lines; a null picture for a code without a region.
    // Colour emoji are costly to decode and lay out, so each picture is made once and
    // kept for the run.
    static QPixmap regionFlagPixmap(const QString &code, const QFont &font, qreal devicePixelRatio);
};

#pragma once

#include <QPixmap>
#include <QString>

class QLabel;
class QPainter;
class QRect;

// A currency's flag: the compiled-in image named by the code when there is one (gold,
// bitcoin), else the one flag glyph of the region the code starts with, drawn from the
// colour emoji font; nothing for an empty code. Every flag of the application is drawn by
// picture(), so a cache of flag pictures belongs there.
class CurrencyFlag {
public:
    // Shows the flag in `label`; the code becomes the label's tooltip.
    static void show(QLabel *label, const QString &currencyCode, int size = 18);
    // Draws the flag centred in `rect`.
    static void paint(QPainter *painter, const QRect &rect, const QString &currencyCode);
    // The flag as a picture `size` points high, for a screen of `devicePixelRatio`; a null
    // picture for an empty code.
    static QPixmap picture(const QString &currencyCode, int size, qreal devicePixelRatio = 1.0);
    // The flag emoji of the first two letters of `code` ("" when they are not letters A-Z):
    // the pair of regional indicators that the emoji font draws as one flag.
    static QString regionFlag(const QString &code);
};

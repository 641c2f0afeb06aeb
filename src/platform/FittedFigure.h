#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// How a figure is drawn in a box of a given width: whole at the box's font, else whole at a
// smaller size down to a readable floor, else in one of its shorter forms (an amount with a
// unit, "1.2 T") the same way, and only when none of those fits, the shortest form ending in
// "…" by whole characters. Digits are never cut off either end without a visible mark.
class FittedFigure {
public:
    // The smallest size a figure steps down to, in points (or pixels for a pixel-sized font,
    // at the same ratio to the font's own size as points).
    static constexpr qreal FloorPointSize = 8.0;
    static constexpr qreal Step = 0.5;

    struct Shown {
        QString text;
        QFont font;
        // The text is not the whole figure (a shorter form or an ellipsis): the whole one
        // belongs in the tooltip.
        bool shortened = false;
    };

    // `forms`: the whole figure first, then its shorter forms, shortest last.
    static Shown fit(const QStringList &forms, const QFont &font, qreal width);
    // The smallest size `font` steps down to.
    static QFont floorFont(const QFont &font);
    // `font` at the largest size, down to the floor, that holds `text` in `width`; the floor
    // when none does.
    static QFont fittingFont(const QString &text, const QFont &font, qreal width);
    // The text ended in "…" at a grapheme-cluster boundary so that it is at most `width`
    // wide in `font` (just "…" when nothing more fits); the text itself when it fits.
    static QString elidedByCharacters(const QString &text, const QFont &font, qreal width);
};

#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// How a print view learns the size of a text before it draws it. The application measures
// on a print device (never the screen, whose hinting and resolution differ); tests put in
// fixed heights, so page breaks can be checked to the row.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // The size of `text` in `font` on one line, in points.
    virtual QSizeF size(const QString &text, const QFont &font) const = 0;

    // Measures on a PDF device at 72 dots per inch.
    static const TextMeasure &device();
};

#include "platform/FittedFigure.h"

#include <QFontMetricsF>
#include <QList>
#include <QTextBoundaryFinder>

namespace {

bool pointSized(const QFont &font)
{
    return font.pointSizeF() > 0;
}

qreal sizeOf(const QFont &font)
{
    return pointSized(font) ? font.pointSizeF() : qreal(font.pixelSize());
}

QFont withSize(QFont font, qreal size)
{
    if (pointSized(font))
        font.setPointSizeF(size);
    else
        font.setPixelSize(qMax(1, qRound(size)));
    return font;
}

// The floor in the font's own unit: a pixel-sized font keeps the ratio a point font has.
qreal floorSizeOf(const QFont &font)
{
    const qreal own = sizeOf(font);
    if (pointSized(font))
        return qMin(own, FittedFigure::FloorPointSize);
    return qMin(own, qreal(qRound(FittedFigure::FloorPointSize * 4.0 / 3.0)));
}

bool fits(const QString &text, const QFont &font, qreal width)
{
    return QFontMetricsF(font).horizontalAdvance(text) <= width + 0.01;
}

} // namespace

QFont FittedFigure::floorFont(const QFont &font)
{
    return withSize(font, floorSizeOf(font));
}

QFont FittedFigure::fittingFont(const QString &text, const QFont &font, qreal width)
{
    if (fits(text, font, width))
        return font;
    const qreal floor = floorSizeOf(font);
    for (qreal size = sizeOf(font) - Step; size > floor; size -= Step) {
        const QFont smaller = withSize(font, size);
        if (fits(text, smaller, width))
            return smaller;
    }
    return withSize(font, floor);
}

FittedFigure::Shown FittedFigure::fit(const QStringList &forms, const QFont &font, qreal width)
{
    if (forms.isEmpty())
        return {QString(), font, false};
    const QFont smallest = floorFont(font);
    for (qsizetype i = 0; i < forms.size(); ++i) {
        const QString &form = forms.at(i);
        if (fits(form, font, width))
            return {form, font, i > 0};
        // Most figures fit at the box's own size; the smaller sizes are tried only once the
        // floor is known to hold the form.
        if (fits(form, smallest, width))
            return {form, fittingFont(form, font, width), i > 0};
    }
    return {elidedByCharacters(forms.last(), smallest, width), smallest, true};
}

QString FittedFigure::elidedByCharacters(const QString &text, const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width + 0.01)
        return text;
    const QString ellipsis(QChar(0x2026));
    // The grapheme boundaries inside the text: a cut there never splits a character made of
    // several code points (a surrogate pair, a base and its marks, an emoji sequence).
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        ends << at;
    auto shortened = [&](qsizetype end) {
        QString start = text.left(end);
        while (start.endsWith(QLatin1Char(' ')))
            start.chop(1);
        return start + ellipsis;
    };
    // The longest start that fits with the mark, found by halving (a start is never
    // narrower than a shorter one).
    qsizetype low = 0;
    qsizetype high = ends.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (metrics.horizontalAdvance(shortened(ends[middle])) <= width + 0.01)
            low = middle + 1;
        else
            high = middle;
    }
    return low == 0 ? ellipsis : shortened(ends[low - 1]);
}

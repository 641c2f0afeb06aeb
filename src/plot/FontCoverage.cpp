#include "plot/FontCoverage.h"

#include <QGlyphRun>
#include <QHash>
#include <QTextLayout>
#include <algorithm>

namespace {
// Whether every character of `text` found a glyph in `font` or one of its fallbacks.
bool allGlyphsFound(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}
} // namespace

QFont FontCoverage::covering(const QFont &font, const QString &text)
{
    if (font.weight() == QFont::Normal)
        return font;
    // Latin, Greek and Cyrillic are in every face; only other scripts are looked up.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0590 || c.isSpace(); }))
        return font;
    // Names repeat over pages and redraws: each is looked up once per family list and
    // weight (on the main thread, where all text is drawn and measured).
    static QHash<QString, bool> found;
    const QString key = font.families().join(QLatin1Char(',')) + QLatin1Char('|') + font.family() + QLatin1Char('|')
        + QString::number(font.weight()) + QLatin1Char('|') + text;
    auto it = found.constFind(key);
    if (it == found.constEnd())
        it = found.insert(key, allGlyphsFound(font, text));
    if (*it)
        return font;
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    return regular;
}

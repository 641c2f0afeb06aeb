#include "reports/PrintFonts.h"

#include <QGlyphRun>
#include <QHash>
#include <QStringList>
#include <QTextLayout>

QFont PrintFonts::font(const QString &name, int size)
{
    // Emoji in names come from the system's colour emoji font; the reports draw those
    // glyphs as pictures (PdfTextLayer).
    // After the Latin faces, families of the scripts they lack that Linux desktops ship
    // (those not installed are passed over); the system's own fallback comes after them.
    static const QStringList families{QStringLiteral("Helvetica Neue"),   QStringLiteral("Nimbus Sans"),
                                      QStringLiteral("DejaVu Sans"),      QStringLiteral("Noto Sans"),
                                      QStringLiteral("Noto Sans Hebrew"), QStringLiteral("Noto Sans Arabic"),
                                      QStringLiteral("Noto Sans Thai"),   QStringLiteral("Loma")};
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(size);
    font.setKerning(true);
    // Text, not outlines, in the PDF: the glyphs stay searchable and copyable.
    font.setStyleStrategy(QFont::PreferDefault);
    const QString face = name.section(QLatin1Char(' '), -1);
    if (face == QLatin1String("Bold"))
        font.setWeight(QFont::Bold);
    else if (face == QLatin1String("Light"))
        font.setWeight(QFont::Light);
    else if (face == QLatin1String("Thin"))
        font.setWeight(QFont::Thin);
    else if (face == QLatin1String("Medium"))
        font.setWeight(QFont::Medium);
    else
        font.setWeight(QFont::Normal);
    return font;
}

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

QFont PrintFonts::covering(const QFont &font, const QString &text)
{
    if (font.weight() == QFont::Normal)
        return font;
    // Latin, Greek and Cyrillic are in every face; only other scripts are looked up.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0590 || c.isSpace(); }))
        return font;
    // Names repeat over the pages: each is looked up once per weight.
    static QHash<QString, bool> found;
    const QString key = QString::number(font.weight()) + QLatin1Char('|') + text;
    auto it = found.constFind(key);
    if (it == found.constEnd())
        it = found.insert(key, allGlyphsFound(font, text));
    if (*it)
        return font;
    QFont regular = font;
    regular.setWeight(QFont::Normal);
    return regular;
}

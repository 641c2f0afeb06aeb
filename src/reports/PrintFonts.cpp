#include "reports/PrintFonts.h"

#include <QStringList>

QFont PrintFonts::font(const QString &name, int size)
{
    // Emoji in names come from the system's colour emoji font; the reports draw those
    // glyphs as pictures (PdfTextLayer).
    // After the Latin faces, families of the scripts they lack that Linux desktops ship
    // (those not installed are passed over); the system's own fallback comes after them.
    static const QStringList families{QStringLiteral("Helvetica Neue"),   QStringLiteral("Nimbus Sans"),
                                      QStringLiteral("DejaVu Sans"),      QStringLiteral("Noto Sans"),
                                      QStringLiteral("Noto Sans Hebrew"), QStringLiteral("Noto Sans Arabic"),
                                      QStringLiteral("Noto Sans Thai"),   QStringLiteral("Loma"),
                                      QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Lohit Devanagari")};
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

// Chart texts in scripts the light faces lack find a glyph for every letter: the light
// face gives way to the regular one (DejaVu Sans ExtraLight has no Hebrew), Latin keeps it.
#include "plot/FontCoverage.h"
#include "plot/PlotStyles.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

int missingGlyphs(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int missing = 0;
    for (const QGlyphRun &run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            missing += glyph == 0;
    return missing;
}

} // namespace

TEST(NamesInEveryScript, ALightFaceGivesWayWhereItLacksTheScript)
{
    const QString hebrew = QStringLiteral("חשבון חיסכון");
    for (const QFont::Weight weight : {QFont::Thin, QFont::Light, QFont::Normal, QFont::Bold}) {
        TextStyle style;
        style.weight = weight;
        EXPECT_EQ(missingGlyphs(style.fontFor(hebrew), hebrew), 0) << int(weight);
        for (const QString &text : {QStringLiteral("حساب التوفير"), QStringLiteral("บัญชีออมทรัพย์"), QStringLiteral("Savings")})
            EXPECT_EQ(missingGlyphs(style.fontFor(text), text), 0) << int(weight) << " " << text.toStdString();
        // Latin keeps the face asked for.
        EXPECT_EQ(style.fontFor(QStringLiteral("Savings")), style.font());
    }
}

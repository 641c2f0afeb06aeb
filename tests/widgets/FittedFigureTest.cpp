// Figures and names in boxes too narrow for them: a figure steps down in size to its floor,
// then takes its shorter form, and only then ends in "…"; a name ends in "…" at a whole
// character, never inside an emoji sequence, a letter with its marks or a Thai or Devanagari
// cluster, and its label shows the whole name in the tooltip.
#include "HardNames.h"

#include "platform/FittedFigure.h"
#include "widgets/ElidedLabel.h"
#include "widgets/FigureLabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace {

const QChar Ellipsis(0x2026);

const QStringList &hardNames()
{
    return hardnames::all();
}

using hardnames::isGraphemeBoundary;

TEST(FittedFigure, NamesAreShortenedByWholeCharactersAtEveryWidth)
{
    const QFont font = QApplication::font();
    const QFontMetricsF metrics(font);
    for (const QString &name : hardNames()) {
        const double whole = metrics.horizontalAdvance(name);
        for (double width = 0; width <= whole + 2; width += 3) {
            const QString shown = FittedFigure::elidedByCharacters(name, font, width);
            SCOPED_TRACE(name.toStdString() + " at " + std::to_string(width) + ": " + shown.toStdString());
            if (shown == name) {
                EXPECT_LE(metrics.horizontalAdvance(name), width + 0.01);
                continue;
            }
            ASSERT_TRUE(shown.endsWith(Ellipsis));
            const QString start = shown.chopped(1);
            EXPECT_TRUE(name.startsWith(start));
            EXPECT_TRUE(isGraphemeBoundary(name, start.size())) << "cut inside a character";
            if (!start.isEmpty())
                EXPECT_LE(metrics.horizontalAdvance(shown), width + 0.01);
        }
    }
}

TEST(FittedFigure, AFigureStepsDownThenTakesItsShorterFormThenEndsInAnEllipsis)
{
    QFont font = QApplication::font();
    font.setPointSizeF(12);
    const QString whole = QStringLiteral("$1,000,000,000,000");
    const QString shorter = QStringLiteral(u"$1.0\u00A0T");
    const auto width = [](const QString &text, const QFont &f) { return QFontMetricsF(f).horizontalAdvance(text); };
    // Room enough: whole at its own size.
    FittedFigure::Shown shown = FittedFigure::fit({whole, shorter}, font, width(whole, font));
    EXPECT_EQ(shown.text, whole);
    EXPECT_FALSE(shown.shortened);
    EXPECT_EQ(shown.font.pointSizeF(), 12);
    // A little less: whole, smaller, never below the floor.
    shown = FittedFigure::fit({whole, shorter}, font, width(whole, font) * 0.85);
    EXPECT_EQ(shown.text, whole);
    EXPECT_LT(shown.font.pointSizeF(), 12);
    EXPECT_GE(shown.font.pointSizeF(), FittedFigure::FloorPointSize);
    // Less than the floor holds: the shorter form, the whole one for the tooltip.
    const QFont floor = FittedFigure::floorFont(font);
    shown = FittedFigure::fit({whole, shorter}, font, width(whole, floor) - 1);
    EXPECT_EQ(shown.text, shorter);
    EXPECT_TRUE(shown.shortened);
    // Not even the shorter form at the floor: it ends in "…".
    shown = FittedFigure::fit({whole, shorter}, font, width(shorter, floor) - 1);
    EXPECT_TRUE(shown.text.endsWith(Ellipsis));
    EXPECT_TRUE(shown.shortened);
}

TEST(FittedFigure, LabelsShowTheWholeTextInTheirTooltipWhileShortened)
{
    ElidedLabel name;
    name.setAttribute(Qt::WA_DontShowOnScreen);
    name.show();
    name.setText(hardNames()[1]);
    name.resize(60, 20);
    EXPECT_TRUE(name.shownText().endsWith(Ellipsis));
    EXPECT_EQ(name.toolTip(), hardNames()[1]);
    name.resize(2000, 20);
    EXPECT_EQ(name.shownText(), hardNames()[1]);
    EXPECT_TRUE(name.toolTip().isEmpty());

    FigureLabel figure;
    figure.setAttribute(Qt::WA_DontShowOnScreen);
    figure.show();
    figure.setFigure(QStringLiteral("$1,000,000,000,000"), {QStringLiteral(u"$1.0\u00A0T")});
    figure.resize(40, 20);
    EXPECT_NE(figure.shownText(), figure.text());
    EXPECT_EQ(figure.toolTip(), figure.text());
    figure.resize(2000, 20);
    EXPECT_EQ(figure.shownText(), figure.text());
    EXPECT_TRUE(figure.toolTip().isEmpty());
}

} // namespace

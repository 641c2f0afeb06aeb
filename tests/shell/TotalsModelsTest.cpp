// The totals panel's rules without widgets: the title line and its fitting, the goal, the
// colour tables and the donut's slices, labels, fills and popover texts.
#include "../charts/line/ChartFixture.h"

#include "model/QLX_Model.h"
#include "shell/TotalsColorTables.h"
#include "shell/TotalsDonutModel.h"
#include "shell/TotalsTitleLine.h"
#include "widgets/ColorHex.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace {

using TitleRun = TotalsTitleLine::Run;
using Face = TotalsTitleLine::Face;

// Every character `perChar` points wide at 18 points; widths scale with the size.
TotalsTitleLine::Measure charWidth(double perChar)
{
    // Only the number of characters counts here, not the face or colour of a run: 55 characters at
    // perChar 10 are 550 wide at 18 points and 275 at 9. perChar is captured by value because the
    // function it belongs to has returned by the time a fitting calls the lambda.
    return [perChar](const QList<TitleRun> &runs, float size) {
        return TotalsTitleLine::plainText(runs).size() * perChar * size / 18.0;
    };
}

class TotalsModels : public ChartFixture {
protected:
    // Brings the colours and the donut up to date with the preferences and the store on each call,
    // so a test can change either and simply call donut(), labels() or values() again. The object
    // stays the same one, so a reference from an earlier call sees the refreshed state too.
    TotalsDonutModel &donut()
    {
        if (!m_donut)
            m_donut = std::make_unique<TotalsDonutModel>(*m_store, prefs(), m_colors);
        // The order matters: the display type read on the next line comes from these settings, it
        // picks the colour list, the dictionary is filled from that list, and the slices are
        // rebuilt last.
        m_donut->loadPieChartSettings();
        m_colors.setColorArrayForDisplayType(m_donut->pieChartType());
        m_colors.setColorDictionary(*m_store);
        m_donut->reload();
        return *m_donut;
    }
    // Refreshes the donut once, then reads one label per record; a merged "All other" slice counts
    // as a record and comes last.
    QStringList labels()
    {
        QStringList result;
        TotalsDonutModel &d = donut();
        for (int i = 0; i < d.numberOfRecords(); ++i)
            result << d.label(i);
        return result;
    }
    // Same walk as labels(), keeping the optionals, so that a slice without a value would differ
    // from one of 0 in a comparison.
    QList<std::optional<double>> values()
    {
        QList<std::optional<double>> result;
        TotalsDonutModel &d = donut();
        for (int i = 0; i < d.numberOfRecords(); ++i)
            result << d.value(i);
        return result;
    }

    // Declared before m_donut, which is built from it, so that it is destroyed after the donut.
    TotalsColorTables m_colors;
    std::unique_ptr<TotalsDonutModel> m_donut;
};

// ---- title line --------------------------------------------------------------------------

TEST_F(TotalsModels, TitleLineColoursEachPartAndWritesNegativeAmountsInParentheses)
{
    // Net worth, assets, liabilities and the distance from the goal, in that order; without a
    // distance the goal group is left out altogether.
    const QList<TitleRun> runs = TotalsTitleLine::runs({-1234, 500, 1734, std::nullopt});
    EXPECT_EQ(TotalsTitleLine::plainText(runs),
              QStringLiteral("Net worth:  ($1,234)   Assets:  $500   Liabilities:  $1,734"));
    // Three groups of a label and an amount with two gaps between them: 3 * 2 + 2 = 8. The amounts
    // are therefore at 1, 4 and 7. An assertion rather than an expectation, since the lines below
    // index into the list.
    ASSERT_EQ(runs.size(), 8);
    EXPECT_EQ(runs[0], (TitleRun{"Net worth:  ", ColorHex::colorFromHex("797979FF"), Face::Thin}));
    EXPECT_EQ(runs[1].color, ColorHex::colorFromHex("54CCFFFF"));
    EXPECT_EQ(runs[1].face, Face::Bold);
    // The gap between groups is a run of its own, with an invalid colour and the plain face.
    EXPECT_EQ(runs[2], (TitleRun{"   ", QColor(), Face::Plain}));
    EXPECT_EQ(runs[4].color, ColorHex::colorFromHex("89BB43FF"));
    EXPECT_EQ(runs[7].color, ColorHex::colorFromHex("FF8A85FF"));

    const QList<TitleRun> withGoal = TotalsTitleLine::runs({2000, 2000, 0, -500.0});
    // The goal group follows the other three with its own gap, and a negative distance gets
    // parentheses just as a negative net worth does.
    EXPECT_TRUE(TotalsTitleLine::plainText(withGoal).endsWith("   Distance from your goal:  ($500)"));
    EXPECT_EQ(withGoal.last().color, ColorHex::colorFromHex("E9AE50FF"));
}

TEST_F(TotalsModels, FittingStopsAtTheFirstSizeThatFitsAndNeverGoesBelowEleven)
{
    const QList<TitleRun> runs = TotalsTitleLine::runs({1000, 1000, 0, std::nullopt});
    // The line has 55 characters, so it is 550 wide at 18 points. The 14 added below is the part
    // of the field that the text may not use, which makes 564 the narrowest field for full size.
    const int chars = int(TotalsTitleLine::plainText(runs).size());
    // 10 points a character at 18 points.
    EXPECT_FLOAT_EQ(TotalsTitleLine::fittedSize(runs, chars * 10 + 14, charWidth(10)), 18.0f) << "wide field";

    // Room for 15 points: the first size from 18 down in steps of 0.1 that fits.
    const double field = chars * 10 * 15.0 / 18.0 + 14;
    const float size = TotalsTitleLine::fittedSize(runs, field, charWidth(10));
    EXPECT_LE(chars * 10 * size / 18.0, field - 14);
    EXPECT_GT(chars * 10 * (size + 0.1f) / 18.0, field - 14) << "one step larger would not fit";
    // The tolerance is a little over one step, because sizes reached in steps of 0.1 as floats may
    // miss 15.0 by a rounding error and end one step lower.
    EXPECT_NEAR(size, 15.0f, 0.11f);

    // No room at all: the last size not below 11.
    const float smallest = TotalsTitleLine::fittedSize(runs, 0, charWidth(10));
    // These three checks pin the floor without naming an exact float: the size is at least 11,
    // about a step above it at most, and one more step down would pass below it.
    EXPECT_GE(smallest, 11.0f);
    EXPECT_LT(smallest, 11.1f + 0.01f);
    EXPECT_LT(smallest - 0.1f, 11.0f);
}

TEST_F(TotalsModels, TheFontsMadeAheadAreTheFittingsFirstSizesAndMeasureAsTheFontsDo)
{
    // Whatever the field and the line, the sizes a fitting measures first (the smallest,
    // then the halving's first probes) are among those made ahead.
    const std::vector<float> ahead = TotalsTitleLine::firstSizesTried(TotalsTitleLine::PreparedProbes);
    const QList<TitleRun> runs = TotalsTitleLine::runs({657499, 2500000, 1842501, 342501.0});
    const int chars = int(TotalsTitleLine::plainText(runs).size());
    // Starts with no room and goes on past the full width at 18 points, so that fittings which
    // shorten the line, shrink it or leave it whole are all covered.
    for (double field = 0; field <= chars * 10 + 40; field += 3) {
        std::vector<float> measured;
        const TotalsTitleLine::Measure measure = charWidth(10);
        // Wraps the measure to note each size in the order in which the fitting asks for it; the
        // widths handed back are unchanged.
        TotalsTitleLine::fitted(runs, field, [&](const QList<TitleRun> &line, float size) {
            measured.push_back(size);
            return measure(line, size);
        });
        // One measure at the smallest size plus the prepared number of halving probes. A fitting
        // may finish with fewer measures, hence the minimum.
        const std::size_t first = std::min<std::size_t>(measured.size(), 1 + TotalsTitleLine::PreparedProbes);
        for (std::size_t i = 0; i < first; ++i)
            EXPECT_NE(std::find(ahead.begin(), ahead.end(), measured[i]), ahead.end())
                << "field " << field << ", measure " << i << " at " << measured[i];
    }
    for (float size : ahead) {
        EXPECT_GE(size, TotalsTitleLine::SmallestSize);
        EXPECT_LE(size, TotalsTitleLine::LargestSize);
    }

    // Made ahead a size a turn, until done; the widths then are those of the runs' own fonts.
    for (int turn = 0; turn < 100 && TotalsTitleLine::prepareFontStep(); ++turn) {
    }
    // The loop above stops at 100 turns, so a preparation that never ended would fail here instead
    // of hanging the test.
    EXPECT_FALSE(TotalsTitleLine::prepareFontStep());
    for (float size : ahead) {
        double expected = 0.0;
        // The line's width is the sum of its runs' advances, each in its own face, since bold
        // amounts and thin labels differ in width at the same size.
        for (const TitleRun &run : runs)
            expected += QFontMetricsF(TotalsTitleLine::font(run.face, size)).horizontalAdvance(run.text);
        EXPECT_DOUBLE_EQ(TotalsTitleLine::measureWithFonts(runs, size), expected) << size;
    }
}

TEST_F(TotalsModels, ALineTooWideAtElevenPointsDropsTheGoalThenShortensAmountsThenDropsWholeGroups)
{
    const TotalsTitleLine::Measure measure = charWidth(10); // 10 points a character at 18 points
    // The narrowest field that holds a text at the floor of 11 points. For 55 characters that is
    // 55 * 10 * 11 / 18 + 14, or about 350.
    auto widthAtFloor = [](const QString &text) { return text.size() * 10 * 11.0 / 18.0 + 14; };
    const QList<TitleRun> small = TotalsTitleLine::runs({657499, 2500000, 1842501, 342501.0});
    // Amounts in trillions with a negative net worth make a far longer line, so the shortened
    // forms and the dropping of groups are tried over a much wider range of fields.
    const QList<TitleRun> huge = TotalsTitleLine::runs({-1e12, 0.5e12, 1.5e12, 2.5e12});
    for (const QList<TitleRun> &runs : {small, huge}) {
        const QString full = TotalsTitleLine::plainText(runs);
        // The first eight runs are the net worth, assets and liabilities groups with their two
        // gaps; what follows is the goal's gap, label and amount.
        const QString withoutGoal = TotalsTitleLine::plainText(runs.mid(0, 8));
        const QString netWorth = runs[1].text;
        for (double field = 0; field <= widthAtFloor(full) + 30; field += 7) {
            const TotalsTitleLine::Fitted line = TotalsTitleLine::fitted(runs, field, measure);
            const QString text = TotalsTitleLine::plainText(line.runs);
            SCOPED_TRACE(std::to_string(field) + ": " + text.toStdString());
            EXPECT_GE(line.pointSize, TotalsTitleLine::SmallestSize);
            // The flag has to agree with the text: it is set exactly when something was dropped or
            // shortened, not when only the point size went down.
            EXPECT_EQ(line.shortened, text != full);
            // From this width on the whole line fits at the floor, so shrinking alone must do. The
            // checks after this block are for narrower fields only.
            if (field >= widthAtFloor(full)) {
                EXPECT_EQ(text, full);
                continue;
            }
            // Every amount shown is whole or one of its shorter forms; only the net worth's
            // last form may end in "…", and only alone.
            for (const TitleRun &run : line.runs) {
                if (run.face != TotalsTitleLine::Face::Bold)
                    continue;
                // Looks for the amount in the full line that this one came from, either unchanged
                // or as one of the forms listed in that run's `shorter`.
                const auto source = std::find_if(runs.begin(), runs.end(), [&](const TitleRun &r) {
                    return r.face == TotalsTitleLine::Face::Bold && (r.text == run.text || r.shorter.contains(run.text));
                });
                // A text found in neither place can only be the net worth cut off with an
                // ellipsis, which is the last resort and stands without a label or other groups.
                if (source == runs.end()) {
                    EXPECT_EQ(line.runs.size(), 1);
                    EXPECT_TRUE(run.text.endsWith(QChar(0x2026)));
                }
            }
            EXPECT_TRUE(line.runs.size() == 1 || text.startsWith(QStringLiteral("Net worth:  "))) << "the net worth leads";
            // A lone run is exempt: in a field of 0 the room left after the inset is negative, so
            // nothing could fit, yet the net worth is still shown.
            if (line.runs.size() > 1)
                EXPECT_LE(measure(line.runs, line.pointSize), field - TotalsTitleLine::FieldInset);
        }
        // Just too narrow for the whole line: the goal goes first, the rest whole.
        const TotalsTitleLine::Fitted noGoal = TotalsTitleLine::fitted(runs, widthAtFloor(withoutGoal), measure);
        EXPECT_EQ(TotalsTitleLine::plainText(noGoal.runs), withoutGoal);
        // No room at all: the net worth alone.
        const TotalsTitleLine::Fitted none = TotalsTitleLine::fitted(runs, 0, measure);
        ASSERT_EQ(none.runs.size(), 1);
        EXPECT_TRUE(none.runs[0].text == netWorth || none.runs[0].text.endsWith(QChar(0x2026)));
    }
    // A trillion takes its unit before any group is dropped.
    const QList<TitleRun> trillion = TotalsTitleLine::runs({1e12, 1e12, 0.0, std::nullopt});
    // The field is 20 too narrow, a little over three characters at 11 points. Writing
    // "$1,000,000,000,000" as "$1.0 T" saves twelve characters on each of the two amounts, so all
    // three groups stay. The space before the unit is a no-break space.
    const TotalsTitleLine::Fitted shorter = TotalsTitleLine::fitted(
        trillion, widthAtFloor(TotalsTitleLine::plainText(trillion)) - 20, measure);
    EXPECT_EQ(TotalsTitleLine::plainText(shorter.runs),
              QStringLiteral(u"Net worth:  $1.0\u00A0T   Assets:  $1.0\u00A0T   Liabilities:  $0"));
}

TEST_F(TotalsModels, TheGoalOfTheDataFileBeatsTheGoalTypesPreferences)
{
    // A goal type of 1 takes nwGoalAmount; 0 or no type takes nwGoalAgeAmount. A goal in the data
    // file wins over both.
    struct Case {
        std::optional<qint64> type;
        std::optional<double> fileGoal;
        double expected;
    } cases[] = {{1, std::nullopt, 900000}, {0, std::nullopt, 450000}, {std::nullopt, std::nullopt, 450000},
                 {1, 123456.0, 123456}, {0, 123456.0, 123456}};
    // The two preferences hold different amounts so that the result shows which one was read.
    prefs().setValue("nwGoalAmount", 900000.0);
    prefs().setValue("nwGoalAgeAmount", 450000.0);
    for (const Case &c : cases) {
        if (c.type)
            prefs().setValue("NWGoalTypeKey", *c.type);
        else
            prefs().remove("NWGoalTypeKey");
        m_store->appData()->setNetWorthGoal(c.fileGoal);
        EXPECT_DOUBLE_EQ(TotalsTitleLine::goalAmount(*m_store, prefs()), c.expected)
            << "type " << c.type.value_or(-1) << " file " << c.fileGoal.value_or(-1);
    }
    prefs().remove("nwGoalAgeAmount");
    prefs().remove("NWGoalTypeKey");
    m_store->appData()->setNetWorthGoal(std::nullopt);
    // nwGoalAmount still holds 900000 here. With no type set it is not used as a substitute for
    // the missing age amount, and the goal is 0.
    EXPECT_DOUBLE_EQ(TotalsTitleLine::goalAmount(*m_store, prefs()), 0.0);
}

TEST_F(TotalsModels, TheDistanceIsShownOnlyWhenAskedSwitchedOnAndTheGoalIsAboveZero)
{
    // Type 1 makes nwGoalAmount, which each case sets, the goal in force.
    prefs().setValue("NWGoalTypeKey", 1);
    // Each case after the first breaks one condition: not asked for, switched off, switch absent
    // (which counts as off), a goal of 0 and a negative goal.
    struct Case {
        bool asked;
        std::optional<bool> showGoal;
        double goal;
        bool shown;
    } cases[] = {{true, true, 5000, true},   {false, true, 5000, false}, {true, false, 5000, false},
                 {true, std::nullopt, 5000, false}, {true, true, 0, false},  {true, true, -10, false}};
    for (const Case &c : cases) {
        if (c.showGoal)
            prefs().setValue("nwShowGoal", *c.showGoal);
        else
            prefs().remove("nwShowGoal");
        prefs().setValue("nwGoalAmount", c.goal);
        // The distance is the goal less the net worth: 5000 - 6000 = -1000.
        const std::optional<double> distance = TotalsTitleLine::goalDistance(c.asked, *m_store, prefs(), 6000);
        EXPECT_EQ(distance.has_value(), c.shown) << c.asked << " " << c.showGoal.value_or(false) << " " << c.goal;
        if (distance)
            EXPECT_DOUBLE_EQ(*distance, -1000.0) << "beyond the goal the distance is negative";
    }
}

// ---- colour tables -----------------------------------------------------------------------

TEST_F(TotalsModels, ColoursRepeatAfterSixteenGreenAndFifteenRedShades)
{
    // One asset more than there are green shades, and below one liability more than there are red
    // ones, so the last of each wraps round to the first shade: 16 % 16 = 0 and 15 % 15 = 0.
    for (int i = 0; i < 17; ++i)
        addAsset(QStringLiteral("A%1").arg(i));
    for (int i = 0; i < 16; ++i)
        addLiability(QStringLiteral("L%1").arg(i));
    m_colors.setColorDictionary(*m_store);
    const auto &assets = m_store->appData()->assetscat();
    const auto &liabilities = m_store->appData()->liabilitycat();
    EXPECT_EQ(m_colors.categoryColor(*assets[16]->ID(), true), ColorHex::colorFromHex("205207df")) << "17th asset";
    // The sixteenth asset still has the last green shade, which shows that the list wraps after it
    // and not before.
    EXPECT_EQ(m_colors.categoryColor(*assets[15]->ID(), true), ColorHex::colorFromHex("bad4aedf"));
    EXPECT_EQ(m_colors.categoryColor(*liabilities[15]->ID(), false), ColorHex::colorFromHex("741515df"))
        << "16th liability";
    EXPECT_EQ(m_colors.categoryColor(*liabilities[14]->ID(), false), ColorHex::colorFromHex("e0c3c3df"));
    // An ID that is not in the dictionary gives a mid grey instead of an invalid colour.
    EXPECT_EQ(m_colors.categoryColor("not a category", true), QColor::fromRgbF(0.5f, 0.5f, 0.5f));

    m_colors.setGreenOrRedShadeColorScheme(false);
    // The dictionary is filled again after the switch, because the colours looked up by category
    // come from it and not straight from the scheme.
    m_colors.setColorDictionary(*m_store);
    // The same seventeenth asset no longer starts over, as the palette has 30 entries.
    EXPECT_EQ(m_colors.categoryColor(*assets[16]->ID(), true), ColorHex::colorFromHex("ff0000f7"));
    EXPECT_EQ(m_colors.categoryColor(*liabilities[0]->ID(), false), ColorHex::colorFromHex("ea9b2df7"));
    EXPECT_EQ(TotalsColorTables::palette().size(), 30);
}

TEST_F(TotalsModels, TheSchemeFollowsChartColorSchemeAndTheDisplayType)
{
    // The preference has the opposite sense of the result: only a stored true turns the shades
    // off, while false and an absent value both keep them.
    EXPECT_TRUE(TotalsColorTables::shadeSchemeFromPreferences(prefs())) << "absent";
    prefs().setValue("ChartColorScheme", false);
    EXPECT_TRUE(TotalsColorTables::shadeSchemeFromPreferences(prefs()));
    prefs().setValue("ChartColorScheme", true);
    EXPECT_FALSE(TotalsColorTables::shadeSchemeFromPreferences(prefs()));

    TotalsColorTables tables;
    tables.setColorArrayForDisplayType(2);
    EXPECT_EQ(tables.colorArray(), TotalsColorTables::redShades());
    // Display type 0 does not choose a list, so the red shades set for type 2 just before remain.
    tables.setColorArrayForDisplayType(0);
    EXPECT_EQ(tables.colorArray(), TotalsColorTables::redShades()) << "the net-worth donut keeps the list";
    tables.setGreenOrRedShadeColorScheme(false);
    tables.setColorArrayForDisplayType(1);
    // With the shades switched off, the type no longer decides between green and red, and the
    // palette is used.
    EXPECT_EQ(tables.colorArray(), TotalsColorTables::palette());
}

// ---- donut -------------------------------------------------------------------------------

TEST_F(TotalsModels, SmallCategoriesMergeIntoAllOtherWithPercentLabels)
{
    const auto a = addAsset("Brokerage acct"), b = addAsset("Cash"), c = addAsset("Car");
    // The total is 1000, so the shares are 98.6 %, 0.9 % and 0.5 %. The last two are under the
    // limit of 2 % and merge into 9 + 5 = 14, or 1.4 %, which the label rounds to 1%.
    addRecord(2026, 1, {makeLog(a, 986), makeLog(b, 9), makeLog(c, 5)});
    prefs().setValue("PieDisplayType", 1);
    prefs().setValue("PieLabelType", 2);
    EXPECT_EQ(values(), (QList<std::optional<double>>{986.0, 14.0}));
    EXPECT_EQ(labels(), (QStringList{"99%-Brokerag...", "1%-All other"}));
    // The share itself stays unrounded; rounding happens only in the texts.
    EXPECT_NEAR(donut().totalInSmallPercent(), 1.4, 1e-9);
    // The merged slice takes the colour list's entry after the category slices.
    EXPECT_EQ(donut().sliceFill(1)->gradientBegin, ColorHex::colorFromHex(TotalsColorTables::greenShades()[1]));
    EXPECT_EQ(donut().sliceFill(0)->gradientBegin, ColorHex::colorFromHex(TotalsColorTables::greenShades()[0]));

    // The popover uses a longer title than the label and gives both the amount and the percentage,
    // whatever the label type.
    const TotalsDonutModel::SliceInfo merged = donut().sliceInfo(1);
    EXPECT_EQ(merged.title, QStringLiteral("All other categories"));
    EXPECT_EQ(merged.amount, QStringLiteral("$14 (1%)"));
    EXPECT_EQ(merged.color, TotalsDonutModel::AssetsColor);
    EXPECT_EQ(donut().sliceInfo(0).amount, QStringLiteral("$986 (99%)"));

    prefs().setValue("PieLabelType", 1);
    EXPECT_EQ(labels(), (QStringList{"$986-Brokerag...", "$14-All other"}));
    prefs().setValue("PieLabelType", 0);
    EXPECT_EQ(labels(), (QStringList{"Brokerage acct", "All other"})) << "names alone up to 16 characters";
    // Without names the label is the bare number, and the merged slice loses its "All other" as
    // well.
    prefs().setValue("NameInLabel", false);
    prefs().setValue("PieLabelType", 2);
    EXPECT_EQ(labels(), (QStringList{"99%", "1%"}));
}

TEST_F(TotalsModels, TwoPercentMergesAndTwoPointZeroOnePercentDoesNot)
{
    prefs().setValue("PieDisplayType", 2);
    const auto a = addLiability("Loan"), b = addLiability("Card");
    QLX_NWLogPtr record = addRecord(2026, 1, {}, {makeLog(a, 98), makeLog(b, 2)});
    // The values would be the same with or without merging, so the two checks that follow are the
    // ones that tell the cases apart.
    EXPECT_EQ(values(), (QList<std::optional<double>>{98.0, 2.0}));
    EXPECT_TRUE(donut().smallPercntIsActive());
    EXPECT_EQ(donut().categorySlices().size(), 1);

    // The two edits keep the sum at 100 (97.99 + 2.01), so the record's total still matches and
    // the card's share becomes exactly what its value says.
    record->editLiabilityLog(0, [](QLX_CategoryLog &log) { log.setValue(97.99); });
    record->editLiabilityLog(1, [](QLX_CategoryLog &log) { log.setValue(2.01); });
    EXPECT_EQ(donut().categorySlices().size(), 2);
    EXPECT_FALSE(donut().smallPercntIsActive());
    // Still two records, but now both are categories; before, one was a category and the other the
    // merged slice.
    EXPECT_EQ(donut().numberOfRecords(), 2);
}

TEST_F(TotalsModels, WhereEveryCategoryIsSmallTheLargestKeepSlicesOfTheirOwn)
{
    prefs().setValue("PieDisplayType", 1);
    prefs().setValue("PieLabelType", 1);
    // 110 categories of which none reaches 2 %: without a rule for it, all would go into
    // "All other" and the donut would be one colour.
    QList<QLX_CategoryLogPtr> logs;
    double total = 0;
    for (int i = 0; i < 110; ++i) {
        // 37 and 110 have no common factor, so i * 37 % 110 takes each value from 0 to 109 once,
        // in mixed order. The amounts are all different, from 5000 to 15573, and even the largest
        // is only about 1.4 % of the total of 1131515.
        const double value = 5000 + 97 * ((i * 37) % 110);
        logs << makeLog(addAsset(QStringLiteral("A%1").arg(i)), value);
        total += value;
    }
    addRecord(2026, 1, logs);
    // The largest, in the list's order, as many as leave "All other" at most half of the
    // ring, and no more: one fewer would leave it over half.
    QList<double> sorted;
    for (const QLX_CategoryLogPtr &log : logs)
        sorted << *log->value();
    // Largest first, so sorted[count - 1] is the smallest amount that can be among the `count`
    // largest.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    const qsizetype count = donut().categorySlices().size();
    ASSERT_GT(count, 6);
    double shown = 0;
    for (const QLX_CategoryLogPtr &slice : donut().categorySlices()) {
        // As no two amounts are equal, `count` slices that all reach this bound must be exactly
        // the `count` largest.
        EXPECT_GE(*slice->value(), sorted[count - 1]);
        shown += *slice->value();
    }
    EXPECT_TRUE(donut().smallPercntIsActive());
    EXPECT_NEAR(donut().totalInSmallPercentValue(), total - shown, 1e-6);
    EXPECT_LE(donut().totalInSmallPercent(), TotalsDonutModel::MergedShareLimit);
    // Puts the smallest slice shown back into "All other": that would take it over the limit, so
    // no slice was split off without need.
    EXPECT_GT((total - shown + sorted[count - 1]) * 100.0 / total, TotalsDonutModel::MergedShareLimit);
    EXPECT_EQ(donut().numberOfRecords(), count + 1);
    EXPECT_TRUE(labels().last().endsWith(QStringLiteral("-All other")));

    // Small categories that leave most of the donut to larger ones still merge.
    prefs().setValue("PieDisplayType", 2);
    const auto loan = addLiability("Loan"), card = addLiability("Card");
    QLX_NWLogPtr record = donut().currentLogItem();
    // The card has exactly 2 % of 1000. Merging it leaves 98 % of the ring to the loan, so the
    // rule for many small categories does not step in. The stored total is set along with the logs
    // because shares are taken from it, not from the sum of the logs.
    record->setLiabilityLogs({makeLog(loan, 980), makeLog(card, 20)});
    record->setLiabilities(1000);
    EXPECT_EQ(donut().categorySlices().size(), 1);
    EXPECT_TRUE(donut().smallPercntIsActive());
}

TEST_F(TotalsModels, ATotalOfZeroGivesSharesOfZeroNotInfinityOrNan)
{
    prefs().setValue("PieDisplayType", 1);
    prefs().setValue("PieLabelType", 2);
    const auto a = addAsset("Cash");
    QLX_NWLogPtr record = addRecord(2026, 1, {makeLog(a, 50)});
    record->setAssets(0.0); // a record whose stored total says nothing
    // Dividing 50 by 0.0 would give infinity, and 0 by 0.0 NaN; share() returns 0 for a zero
    // total, and the percent texts below rely on that.
    EXPECT_EQ(TotalsDonutModel::share(50, 0), 0.0);
    EXPECT_EQ(donut().totalInSmallPercent(), 0.0);
    EXPECT_EQ(labels(), (QStringList{"", "0%-All other"}));
    // The amount is still the real one, although its share of the zero total is 0.
    EXPECT_EQ(donut().sliceInfo(1).amount, QStringLiteral("$50 (0%)"));
}

TEST_F(TotalsModels, NetWorthDonutDropsItsNetWorthSliceWhenLiabilitiesExceedAssets)
{
    const auto a = addAsset("Cash");
    const auto l = addLiability("Loan");
    addRecord(2026, 1, {makeLog(a, 100)}, {makeLog(l, 300)});
    // One reference serves the whole test, so no reload comes between setting the flag below and
    // the checks.
    TotalsDonutModel &d = donut();
    EXPECT_EQ(d.numberOfRecords(), 3);
    // The caller sets this flag. Slices are numbered liabilities, assets, net worth, so taking one
    // off the count drops the net worth and leaves the other two indexes as they were.
    d.setHasNegativeNW(true);
    EXPECT_EQ(d.numberOfRecords(), 2);
    EXPECT_EQ(d.value(0), 300.0);
    EXPECT_EQ(d.value(1), 100.0);
    EXPECT_EQ(d.label(0), QStringLiteral("$300"));
    // Index 2 is past the count now, but its label can still be read: 100 - 300 = -200, written in
    // parentheses.
    EXPECT_EQ(d.label(2), QStringLiteral("($200)"));
    EXPECT_EQ(d.sliceInfo(0).title, QStringLiteral("Liabilities"));
    EXPECT_EQ(d.sliceInfo(0).color, TotalsDonutModel::LiabilitiesColor);
    EXPECT_EQ(d.sliceFill(1)->gradientEnd, TotalsDonutModel::AssetsColor);
    EXPECT_DOUBLE_EQ(d.sliceFill(1)->gradientAngle, -30.0);
}

TEST_F(TotalsModels, OutOfRangeSettingsFallBackAndAbsentOnesTakeTheirDefaults)
{
    // An absent setting and an out-of-range one (3) both give display type 0 and label type 1; the
    // last two cases show that valid values pass through unchanged.
    struct Case {
        std::optional<qint64> display, label;
        int expectedDisplay, expectedLabel;
    } cases[] = {{std::nullopt, std::nullopt, 0, 1}, {3, 3, 0, 1}, {2, 0, 2, 0}, {1, 2, 1, 2}};
    for (const Case &c : cases) {
        c.display ? prefs().setValue("PieDisplayType", *c.display) : prefs().remove("PieDisplayType");
        c.label ? prefs().setValue("PieLabelType", *c.label) : prefs().remove("PieLabelType");
        EXPECT_EQ(donut().pieChartType(), c.expectedDisplay);
        EXPECT_EQ(donut().pieChartLabelStyle(), c.expectedLabel);
    }
    EXPECT_TRUE(donut().displayCategoryNameInLabel());
}

TEST_F(TotalsModels, SlicesFollowTheCategoryListWithoutReorderingTheStoredRecord)
{
    prefs().setValue("PieDisplayType", 1);
    prefs().setValue("PieLabelType", 0);
    const auto a = addAsset("First"), b = addAsset("Second"), c = addAsset("Third");
    // The record holds its logs in another order than the list.
    QLX_NWLogPtr record = addRecord(2026, 1, {makeLog(c, 30), makeLog(a, 50), makeLog(b, 20)});
    // The list's order decides the slices, though the record was stored as Third, First, Second.
    // Each share is well over 2 %, so nothing merges.
    EXPECT_EQ(labels(), (QStringList{"First", "Second", "Third"}));
    EXPECT_EQ(donut().sliceFill(2)->gradientBegin, ColorHex::colorFromHex(TotalsColorTables::greenShades()[2]));
    // The first stored log is still that of "Third", so lining the slices up with the list must
    // not sort the record's own logs.
    EXPECT_EQ(*record->assetLogs()[0]->categoryID(), *c->ID()) << "the store's record keeps its order";
}

TEST_F(TotalsModels, NamesAreShortenedByTheLabelType)
{
    const QString twelve = QStringLiteral("Twelve chars"), sixteen = QStringLiteral("Sixteen chars ok");
    prefs().setValue("PieLabelType", 1);
    // A cut name keeps one character less than the limit and adds three dots: 8 + 3 = 11 for a
    // limit of 9. A name of 11 characters would gain nothing from that and stays whole, as the
    // next check shows.
    EXPECT_EQ(donut().categoryNameAbbrev(twelve, 9), QStringLiteral("Twelve c..."));
    EXPECT_EQ(donut().categoryNameAbbrev(QStringLiteral("Eleven char"), 9), QStringLiteral("Eleven char"));
    prefs().setValue("PieLabelType", 0);
    // Label type 0 puts a limit of 14 in place of the 9 passed in, so a cut name has 13 + 3 = 16
    // characters and names up to that length stay whole.
    EXPECT_EQ(donut().categoryNameAbbrev(sixteen, 9), sixteen);
    EXPECT_EQ(donut().categoryNameAbbrev(sixteen + "!", 9), QStringLiteral("Sixteen chars...")) << "limit 14";
}

TEST_F(TotalsModels, PercentsRoundAsCPrintfWithAPointWhateverTheLocale)
{
    // A default-constructed QLocale is a copy of the current default. It is put back at the end
    // because the default holds for the whole process and would carry over into later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4; rounding halves up would
    // give 3 for the first.
    EXPECT_EQ(TotalsDonutModel::percentText(2.5), QStringLiteral("2%"));
    EXPECT_EQ(TotalsDonutModel::percentText(3.5), QStringLiteral("4%"));
    EXPECT_EQ(TotalsDonutModel::percentText(98.6), QStringLiteral("99%"));
    QLocale::setDefault(saved);
}

} // namespace

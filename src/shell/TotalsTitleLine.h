#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class NWData;
namespace platform {
class Preferences;
}

// The totals panel's title line: the newest net worth, assets and liabilities and, with the
// goal switched on, the distance from the goal, as coloured runs (thin grey labels, bold
// coloured amounts) in one centred line. The line shrinks from 18 points in steps of 0.1
// until it fits its field, but never below 11 points. Widths come from a measure that tests
// replace, so that fitting does not depend on the fonts installed.
class TotalsTitleLine {
public:
    enum class Face { Plain, Thin, Bold };
    struct Run {
        QString text;
        QColor color; // invalid: the field's own colour
        Face face = Face::Plain;
        // An amount's shorter forms ("$1.2 T"), longest first; none for a label.
        QStringList shorter;
        bool operator==(const Run &) const = default;
    };
    struct Values {
        double netWorth = 0.0;
        double assets = 0.0;
        double liabilities = 0.0;
        std::optional<double> goalDistance;
    };
    // The width of the runs at a point size.
    using Measure = std::function<double(const QList<Run> &runs, float pointSize)>;

    static constexpr float LargestSize = 18.0f;
    static constexpr float SmallestSize = 11.0f;
    // The field's width less this is what the line may take.
    static constexpr double FieldInset = 14.0;

    // The runs of the line; amounts in whole units, negative ones in parentheses.
    static QList<Run> runs(const Values &values);
    static QString plainText(const QList<Run> &runs);
    // The first size from 18 points down in steps of 0.1 (single precision) at which the
    // runs fit in `fieldWidth` less the inset, or the last size not below 11 points. The
    // measure must not shrink as the size grows.
    static float fittedSize(const QList<Run> &runs, double fieldWidth, const Measure &measure);
    // What the field shows: the runs at their fitted size; when even the smallest size is
    // too wide, first without the goal group, then with the amounts in their shorter forms
    // ("$1.2 T"), then without whole groups from the end, an "…" standing for them; the net
    // worth stays, its label going last. An amount is never cut: at worst the net worth's
    // shortest form ends in "…" by whole characters. `shortened` tells the field to give
    // the whole line as its tooltip.
    struct Fitted {
        QList<Run> runs;
        float pointSize = LargestSize;
        bool shortened = false;
    };
    static Fitted fitted(const QList<Run> &runs, double fieldWidth, const Measure &measure);
    // The font of a run at a size, and the width the fonts give.
    static QFont font(Face face, float pointSize);
    static double measureWithFonts(const QList<Run> &runs, float pointSize);
    // The sizes the fitting measures first, whatever the line and field: the smallest,
    // then the sizes of the halving's first `probes` steps on each of its paths.
    static std::vector<float> firstSizesTried(int probes);
    static constexpr int PreparedProbes = 3;
    // Loads the line's three faces at the next of the first sizes tried, with the glyphs of
    // its labels and amounts, as the measure keeps them; false once all are. Each new size
    // of a face costs a fraction of a millisecond at its first measure, and a fitting meets
    // a dozen: made a size a turn ahead, the line's first fitting finds most loaded.
    static bool prepareFontStep();

    // The net-worth goal: the data file's, else the preference of the goal type
    // ("nwGoalAmount" for type 1, "nwGoalAgeAmount" otherwise), else 0.
    static double goalAmount(const NWData &store, const platform::Preferences &preferences);
    // The distance part is shown only when asked, "nwShowGoal" is YES and the goal is above 0.
    static std::optional<double> goalDistance(bool showGoal, const NWData &store,
                                              const platform::Preferences &preferences, double netWorth);
};

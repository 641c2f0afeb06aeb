#include "shell/TotalsTitleLine.h"

#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "platform/Preferences.h"
#include "widgets/ColorHex.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace {
const QString FontFamily = QStringLiteral("DejaVu Sans");
const QString Separator = QStringLiteral("   ");
} // namespace

QList<TotalsTitleLine::Run> TotalsTitleLine::runs(const Values &values)
{
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    const QColor labelColor = ColorHex::colorFromHex(QStringLiteral("797979FF"));
    QList<Run> line;
    auto group = [&](const char *label, double amount, const char *color) {
        if (!line.isEmpty())
            line.append({Separator, QColor(), Face::Plain, {}});
        // Each label ends in a blank and one more follows it, before the amount.
        line.append({QString::fromLatin1(label) + QLatin1Char(' '), labelColor, Face::Thin, {}});
        line.append({formatter.stringFromNumber(amount), ColorHex::colorFromHex(QString::fromLatin1(color)), Face::Bold,
                     formatter.shorterForms(amount)});
    };
    group("Net worth: ", values.netWorth, "54CCFFFF");
    group("Assets: ", values.assets, "89BB43FF");
    group("Liabilities: ", values.liabilities, "FF8A85FF");
    if (values.goalDistance)
        group("Distance from your goal: ", *values.goalDistance, "E9AE50FF");
    return line;
}

QString TotalsTitleLine::plainText(const QList<Run> &runs)
{
    QString text;
    for (const Run &run : runs)
        text += run.text;
    return text;
}

float TotalsTitleLine::fittedSize(const QList<Run> &runs, double fieldWidth, const Measure &measure)
{
    const double available = fieldWidth - FieldInset;
    // The sizes tried, in the order a step-by-step shrink meets them.
    std::vector<float> sizes{LargestSize};
    while (sizes.back() - 0.1f >= SmallestSize)
        sizes.push_back(sizes.back() - 0.1f);
    // A line is never narrower at a larger size, so the first size that fits is found by
    // halving: a handful of measures instead of seventy.
    const auto fits = std::partition_point(sizes.begin(), sizes.end(),
                                           [&](float size) { return measure(runs, size) > available; });
    return fits == sizes.end() ? sizes.back() : *fits;
}

namespace {
// The net-worth label and amount, which are never cut; each later group is a separator, a
// label and an amount.
constexpr int NetWorthRuns = 2;
constexpr int GroupRuns = 3;
constexpr int GroupsWithoutGoal = 3;
} // namespace

TotalsTitleLine::Fitted TotalsTitleLine::fitted(const QList<Run> &runs, double fieldWidth, const Measure &measure)
{
    const double available = fieldWidth - FieldInset;
    auto fitsAtFloor = [&](const QList<Run> &line) { return measure(line, SmallestSize) <= available; };
    // The size a line that fits at the floor is drawn at: the stepped sizes end a hair above
    // the floor, where such a line may not fit yet.
    auto sizeFor = [&](const QList<Run> &line) {
        const float size = fittedSize(line, fieldWidth, measure);
        return measure(line, size) <= available ? size : SmallestSize;
    };
    if (fitsAtFloor(runs))
        return {runs, sizeFor(runs), false};
    // The goal's distance goes first.
    QList<Run> line = runs.mid(0, NetWorthRuns + GroupRuns * (GroupsWithoutGoal - 1));
    if (fitsAtFloor(line))
        return {line, sizeFor(line), true};
    // Then the amounts take their shorter forms, each as short as the step asks.
    for (qsizetype form = 0; form < 2; ++form) {
        for (Run &run : line) {
            if (!run.shorter.isEmpty())
                run.text = run.shorter.value(form, run.shorter.last());
        }
        if (fitsAtFloor(line))
            return {line, sizeFor(line), true};
    }
    // Then whole groups from the end, an ellipsis standing for them.
    const Run more{QStringLiteral("  ") + QChar(0x2026), QColor(), Face::Plain, {}};
    while (line.size() > NetWorthRuns) {
        line = line.mid(0, line.size() - GroupRuns);
        if (fitsAtFloor(line + QList<Run>{more}))
            return {line + QList<Run>{more}, sizeFor(line + QList<Run>{more}), true};
    }
    // The net worth's amount alone, ending in "…" by whole characters at worst.
    QList<Run> amount = line.mid(NetWorthRuns - 1, 1);
    const QString whole = amount.first().text;
    const QString ellipsis(QChar(0x2026));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, whole);
    finder.toEnd();
    for (qsizetype end = whole.size(); end > 0 && !fitsAtFloor(amount); end = finder.toPreviousBoundary())
        amount.first().text = whole.left(end) + (end < whole.size() ? ellipsis : QString());
    return {amount, SmallestSize, true};
}

QFont TotalsTitleLine::font(Face face, float pointSize)
{
    QFont font(FontFamily);
    font.setPointSizeF(pointSize);
    font.setWeight(face == Face::Bold ? QFont::Bold : face == Face::Thin ? QFont::Thin : QFont::Normal);
    return font;
}

double TotalsTitleLine::measureWithFonts(const QList<Run> &runs, float pointSize)
{
    // Every new figure is fitted by trying a handful of sizes; a font made afresh for each
    // would be looked up through fontconfig again at every save. The metrics of the sizes
    // met stay, and with them their fonts: at most three faces of the seventy sizes tried.
    // Never destroyed: fonts must not be let go after the application's font database.
    static auto &known = *new QHash<std::pair<int, int>, QFontMetricsF>;
    double width = 0.0;
    for (const Run &run : runs) {
        const std::pair<int, int> key(int(run.face), qRound(pointSize * 10));
        auto found = known.constFind(key);
        if (found == known.constEnd())
            found = known.insert(key, QFontMetricsF(font(run.face, pointSize)));
        width += found->horizontalAdvance(run.text);
    }
    return width;
}

std::vector<float> TotalsTitleLine::firstSizesTried(int probes)
{
    // Every path the halving takes, one for each size that could be the first to fit, cut
    // after its first probes; the smallest size, tried before any, leads.
    std::vector<float> tried{SmallestSize};
    const QList<Run> line{{QStringLiteral("x"), QColor(), Face::Plain, {}}};
    for (float fitting = LargestSize; fitting >= SmallestSize - 0.05f; fitting -= 0.1f) {
        int seen = 0;
        fittedSize(line, 1.0 + FieldInset, [&](const QList<Run> &, float size) {
            if (seen++ < probes && std::find(tried.begin(), tried.end(), size) == tried.end())
                tried.push_back(size);
            return size > fitting + 0.05f ? 2.0 : 0.0;
        });
    }
    return tried;
}

bool TotalsTitleLine::prepareFontStep()
{
    // The fitting's first probes, each size in all three faces, a size a turn.
    static const std::vector<float> sizes = firstSizesTried(PreparedProbes);
    static std::size_t prepared = 0;
    if (prepared >= sizes.size())
        return false;
    // Every character a line can hold but the currency's symbol and the person's own
    // separators: the labels' letters, the digits and the marks around them.
    const QString sample = QStringLiteral("Net worth: Assets: Liabilities: Distance from your goal: $0123456789,.()-")
                           + QChar(0x2026);
    const float size = sizes[prepared++];
    for (Face face : {Face::Thin, Face::Bold, Face::Plain})
        measureWithFonts({{sample, QColor(), face, {}}}, size);
    return true;
}

double TotalsTitleLine::goalAmount(const NWData &store, const platform::Preferences &preferences)
{
    if (const QLX_ModelPtr &model = store.appData(); model && model->netWorthGoal())
        return *model->netWorthGoal();
    const bool amountType = preferences.integerValue(QStringLiteral("NWGoalTypeKey")) == 1;
    return preferences.doubleValue(amountType ? QStringLiteral("nwGoalAmount") : QStringLiteral("nwGoalAgeAmount"))
        .value_or(0.0);
}

std::optional<double> TotalsTitleLine::goalDistance(bool showGoal, const NWData &store,
                                                    const platform::Preferences &preferences, double netWorth)
{
    if (!showGoal || !preferences.boolValue(QStringLiteral("nwShowGoal")).value_or(false))
        return std::nullopt;
    const double goal = goalAmount(store, preferences);
    if (!(goal > 0.0))
        return std::nullopt;
    return goal - netWorth;
}

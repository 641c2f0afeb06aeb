/*
 * Turns a series of monthly points into what a summary chart shows: the value of each plot, the
 * two axes with their labels, and the title. dataArray gives either the points themselves or their
 * changes, in the same form, so the other functions can work on both. yAxis builds on yLabelStep
 * and yLabelValues. Nothing is stored between calls.
 */
#include "reports/NWSummaryChartRules.h"

#include "charts/line/LineChartModel.h"
#include "charts/pie/ChartNumberText.h"
#include "platform/Strings.h"

#include <QDate>
#include <QLocale>
#include <cmath>

QList<ChangesItem> NWSummaryChartRules::changes(const QList<NWChartLog> &series)
{
    // The line chart's changes, so that the two charts never disagree about a month.
    return LineChartModel::getChanges(series);
}

// The kinds are paired by name, so the two sets of constants need not share numbers. Unknown
// values become net worth.
int NWSummaryChartRules::kindForLineChartKind(qint64 lineChartKind)
{
    switch (lineChartKind) {
    case LineChartModel::AssetsLiabilities:
        return AssetsLiabilities;
    case LineChartModel::AssetCategory:
        return AssetCategory;
    case LineChartModel::LiabilityCategory:
        return LiabilityCategory;
    case LineChartModel::Type:
        return Type;
    default:
        return NetWorth;
    }
}

// The reverse of the mapping above. A new kind needs a case in both, or it comes back as net
// worth.
int NWSummaryChartRules::lineChartKindForKind(int kind)
{
    switch (kind) {
    case AssetsLiabilities:
        return LineChartModel::AssetsLiabilities;
    case AssetCategory:
        return LineChartModel::AssetCategory;
    case LiabilityCategory:
        return LineChartModel::LiabilityCategory;
    case Type:
        return LineChartModel::Type;
    default:
        return LineChartModel::NetWorth;
    }
}

QList<NWChartLog> NWSummaryChartRules::dataArray(const QList<NWChartLog> &series, bool showChanges, bool showPercent)
{
    if (!showChanges)
        return series;
    const QList<ChangesItem> items = changes(series);
    QList<NWChartLog> data;
    // Pairs change and point by index, so the changes must come in the order of the series and not
    // outnumber it.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const ChangesItem &c = items[i];
        NWChartLog point;
        point.year = series[i].year;
        point.month = series[i].month;
        point.nw = showPercent ? c.pNW : c.valueNW;
        point.assets = showPercent ? c.pA : c.valueA;
        point.liabilities = showPercent ? c.pL : c.valueL;
        data << point;
    }
    return data;
}

// No value means that the plot does not belong to this kind of chart, which differs from a value
// of 0.
std::optional<double> NWSummaryChartRules::numberFor(const QString &plot, int kind, const NWChartLog &point,
                                                     std::optional<double> goal)
{
    if (plot == LineChartModel::NetWorthPlot)
        return kind == NetWorth ? std::optional<double>(point.nw) : std::nullopt;
    if (plot == LineChartModel::GoalPlot)
        return kind == NetWorth ? goal : std::nullopt;
    if (plot == LineChartModel::AssetsPlot) {
        // A series for a single category carries its amounts in nw, so the assets plot reads that
        // field here; the liabilities plot does the same for a category or a type.
        if (kind == AssetCategory)
            return point.nw;
        return kind == AssetsLiabilities ? std::optional<double>(point.assets) : std::nullopt;
    }
    if (plot == LineChartModel::LiabilitiesPlot) {
        if (kind == LiabilityCategory || kind == Type)
            return point.nw;
        return kind == AssetsLiabilities ? std::optional<double>(point.liabilities) : std::nullopt;
    }
    return 0.0;
}

std::optional<NWSummaryChartRules::YAxis> NWSummaryChartRules::yAxis(const QList<NWChartLog> &data, bool showAssets,
                                                                     std::optional<double> goalLine)
{
    // The very low start lets a history wholly below zero keep its negative highest value. The
    // lowest starts at 0, so it never lies above zero.
    double highest = -99999999.0;
    double lowest = 0.0;
    for (const NWChartLog &point : data) {
        const QList<double> values = showAssets ? QList<double>{point.assets, point.liabilities} : QList<double>{point.nw};
        for (double value : values) {
            // One infinite or undefined value would otherwise spoil the whole scale.
            if (!std::isfinite(value))
                continue;
            highest = std::max(highest, value);
            lowest = std::min(lowest, value);
        }
    }
    // A goal above the data is given 5 % of headroom: a goal of 1000 raises the top to 1050.
    if (goalLine && *goalLine > highest)
        highest = 1.05 * *goalLine;
    // The step follows the larger size, so that a history below zero throughout still gets
    // its labels.
    const qint64 step = yLabelStep(std::max(highest, std::fabs(lowest)));
    // The step is a whole number, so this catches a step of 0: no data and no goal, or amounts too
    // small to label.
    if (double(step) / 10 < 0.01)
        return std::nullopt;
    YAxis axis;
    axis.step = step;
    axis.labelValues = yLabelValues(highest, lowest, step);
    // A tenth of the step below zero, or the lowest value; above, the highest value, or a
    // tenth of the step over zero when the whole history lies below it.
    const double tenth = double(step) / 10;
    const double lower = lowest < 0 ? lowest : -tenth;
    const double upper = highest > 0 ? highest : tenth;
    // A range is a start and a length. With values from 0 to 1000 and a step of 100, lower is -10,
    // so the range starts at -12 and is 1212 long, ending at 1200.
    axis.range = {1.2 * lower, 1.2 * (upper - lower)};
    return axis;
}

std::optional<NWSummaryChartRules::XRanges> NWSummaryChartRules::xRanges(const QList<NWChartLog> &points)
{
    if (points.isEmpty())
        return std::nullopt;
    const double first = xOf(points.first());
    const double last = xOf(points.last());
    // Takes the ends from the first and last points, so they must be in order of time. A single
    // point gives a length of 0.
    const PlotRange visible{first, last - first};
    return XRanges{visible, visible.expandedByFactor(1.03)};
}

qint64 NWSummaryChartRules::yLabelStep(double highest)
{
    const double third = std::trunc(highest / 3);
    // Written as a negated comparison so that an undefined number is refused too. Sizes below 3
    // end here, as their third truncates to 0.
    if (!(third >= 1) || !std::isfinite(third))
        return 0;
    // Beyond what a whole number holds, 0: no labels rather than an overflow.
    return ChartNumberText::leadingDigitUnit(third);
}

QList<double> NWSummaryChartRules::yLabelValues(double highest, double lowest, qint64 step)
{
    // The candidates run in tenths of the step, and a label stands where a candidate is a
    // multiple of the step: every tenth candidate. Taking the multiples themselves keeps a
    // step below 10 from labelling each tenth that truncates to the same whole number.
    QList<double> values;
    // With a step of 0 the loops below would never pass their limits.
    if (double(step) / 10 < 0.01)
        return values;
    // Labels may go a tenth above the highest value, but not below the lowest: 950 and -650 with a
    // step of 300 give 300, 600, 900, -300 and -600. Zero is not among them.
    for (qint64 k = 1; double(k * step) <= 1.1 * highest; ++k)
        values.append(double(k * step));
    for (qint64 k = 1; -double(k * step) >= lowest; ++k)
        values.append(-double(k * step));
    return values;
}

QStringList NWSummaryChartRules::xLabels(const QList<NWChartLog> &points)
{
    QStringList labels;
    const QLocale locale;
    const qsizetype count = points.size();
    for (qsizetype i = 0; i < count; ++i) {
        const NWChartLog &point = points[i];
        if (i == 0 || point.year != points[i - 1].year) {
            // A new year shows its number in place of the month. Up to 16 points the other months
            // are all named, up to 31 those at even positions, and beyond that only the years
            // remain.
            labels << QString::number(point.year);
        } else if (count <= 16 || (count <= 31 && i % 2 == 0)) {
            // An invalid month falls back to January to keep the date valid; the year 2015 is not
            // shown.
            const int month = point.month >= 1 && point.month <= 12 ? point.month : 1;
            labels << locale.toString(QDate(2015, month, 1), QStringLiteral("MMM"));
        } else {
            // An empty label keeps the list as long as the points, so positions still match.
            labels << QString();
        }
    }
    return labels;
}

// Matches the kinds by number, so renumbering them has to be followed here. An unknown kind gets
// an empty title.
QString NWSummaryChartRules::title(int kind, const QString &chosenID)
{
    switch (kind) {
    case 0:
        return platform::localized("NetWorth History");
    case 1:
        return platform::localized("Assets/Liabilities History");
    case 2:
        return platform::localized("Asset Category History - %1").arg(chosenID);
    case 3:
        return platform::localized("Liability Category History - %1").arg(chosenID);
    case 4:
        return platform::localized("Type History - %1").arg(chosenID);
    default:
        return QString();
    }
}

/*
 * Turns stored records and preferences into what the line chart shows: points, title, axis labels,
 * y range and the visible span of x. The load methods only fill settings; reload() then rebuilds
 * m_logArray, m_changes and m_dataArray, which the other methods read as they stand, so it must
 * follow a change of kind or display. It also raises m_dataGeneration, which retires the kept
 * extent behind yAxis() and goalAboveRange(). xRangeFromScale() sets m_xStart, and pan() moves on
 * from there.
 */
#include "charts/line/LineChartModel.h"

#include "platform/UserLocale.h"

#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "plot/PolynomialRegression.h"
#include "plot/ValueAxisLabels.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace {
constexpr double ExpandFactor = 1.03;
// Upper limit for the number of future months in trendPoints(), whatever the preference asks for.
constexpr int MaxTrendMonths = 120;

// Treats an empty ID as no ID, so the queries see one form of "nothing chosen" instead of two.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}
} // namespace

LineChartModel::LineChartModel(NWData &store, platform::Preferences &preferences, const platform::Clock &clock)
    : m_store(store)
    , m_preferences(preferences)
    , m_clock(clock)
{
}

// Absent flags read as false and an absent kind as 0, which still passes through validKind(). The
// points already built do not change until reload() runs.
void LineChartModel::loadChartTypeSettings()
{
    m_kind = validKind(m_preferences.integerValue(QStringLiteral("LnChartType")).value_or(0));
    m_assetID = m_preferences.stringValue(QStringLiteral("LnChartAssetCategory"));
    m_liabilityID = m_preferences.stringValue(QStringLiteral("LnChartLiabilityCategory"));
    m_typeID = m_preferences.stringValue(QStringLiteral("LnChartTypeCatKey"));
    m_displayChanges = m_preferences.boolValue(QStringLiteral("LnDisplayChanges")).value_or(false);
    m_displayPercent = m_preferences.boolValue(QStringLiteral("LnDisplayPercent")).value_or(false);
    m_displayStack = m_preferences.boolValue(QStringLiteral("nwStackedChart")).value_or(false);
}

// A goal held by the model wins over both preferences.
void LineChartModel::getNWGoalAmount()
{
    const QLX_ModelPtr &model = m_store.appData();
    if (model && model->netWorthGoal()) {
        m_goal = *model->netWorthGoal();
        return;
    }
    // Any number but 1, or none at all, selects nwGoalAgeAmount.
    const bool fixed = m_preferences.integerValue(QStringLiteral("NWGoalTypeKey")) == 1;
    const std::optional<double> goal =
        m_preferences.doubleValue(fixed ? QStringLiteral("nwGoalAmount") : QStringLiteral("nwGoalAgeAmount"));
    // A missing or non-finite preference leaves m_goal as it was.
    if (goal && std::isfinite(*goal))
        m_goal = *goal;
}

void LineChartModel::loadShowGoal()
{
    // An absent preference keeps the present setting; it does not switch the goal off.
    if (const std::optional<bool> show = m_preferences.boolValue(QStringLiteral("nwShowGoal")))
        m_showGoal = *show;
}

void LineChartModel::setTimeScale(int scale)
{
    // The test takes AllMonths as the lowest constant and ThisYear as the highest. A number
    // outside them falls back to AllMonths.
    m_timeScale = scale >= AllMonths && scale <= ThisYear ? scale : AllMonths;
}

void LineChartModel::loadTimeScale()
{
    setTimeScale(int(m_preferences.integerValue(QStringLiteral("dateRange")).value_or(0)));
}

QList<NWChartLog> LineChartModel::seriesForKind(int kind) const
{
    const NWQueries queries(m_store.appData());
    switch (kind) {
    case AssetCategory:
        return queries.arrayOfAssetLogsFor(nonEmpty(m_assetID));
    case LiabilityCategory:
        return queries.arrayOfLiabilityLogsFor(nonEmpty(m_liabilityID));
    case Tags:
        return queries.arrayOfTaggedCategoryLogs(m_store.selectedTagIDs());
    case Type:
        return queries.arrayOfTypeCategoryLogs(nonEmpty(m_typeID));
    // NetWorth and AssetsLiabilities both land here: they chart the same records, and numberFor()
    // later picks the field for each plot.
    default: {
        QList<NWChartLog> series;
        for (const QLX_NWLogPtr &record : m_store.chartNwLogArray())
            if (record)
                series << NWChartLog::withNWLog(*record);
        return series;
    }
    }
}

void LineChartModel::reload()
{
    m_logArray = seriesForKind(m_kind);
    // Taken before trend points are appended, so no change is computed for a forecast. m_changes
    // may then be shorter than m_logArray, but since the trend points go at the end, equal indexes
    // still mean the same month.
    m_changes = getChanges(m_logArray);
    if (m_kind == NetWorth && m_preferences.boolValue(QStringLiteral("nwShowTrend")).value_or(false)) {
        const int past = int(m_preferences.integerValue(QStringLiteral("nwPastRecords")).value_or(4));
        const int future = int(m_preferences.integerValue(QStringLiteral("nwFutureRecords")).value_or(4));
        m_logArray << trendPoints(m_logArray, past, future);
    }
    rebuildTitle();

    m_dataArray.clear();
    // Must rise whenever m_dataArray is rebuilt: figuresExtent() compares it to tell whether its
    // kept result still belongs to these points.
    ++m_dataGeneration;
    if (m_displayChanges) {
        for (qsizetype i = 0; i < m_changes.size(); ++i) {
            NWChartLog point;
            point.year = m_logArray[i].year;
            point.month = m_logArray[i].month;
            const ChangesItem &c = m_changes[i];
            point.nw = m_displayPercent ? c.pNW : c.valueNW;
            point.assets = m_displayPercent ? c.pA : c.valueA;
            point.liabilities = m_displayPercent ? c.pL : c.valueL;
            m_dataArray << point;
        }
    } else {
        m_dataArray = m_logArray;
    }
}

// Gives one item for each entry of the series, so both lists share their indexes. The first entry
// has nothing before it and keeps the item's default values.
QList<ChangesItem> LineChartModel::getChanges(const QList<NWChartLog> &series)
{
    // The size of the earlier amount is the base, so a fall shows as a negative percentage
    // and a rise from a debt as a positive one; below 1 there is no meaningful base.
    auto percent = [](double change, double previous) {
        // From -200 to -150 the change is 50 and the result 25; from 200 to 150 it is -25.
        return std::fabs(previous) >= 1.0 ? change * 100.0 / std::fabs(previous) : 0.0;
    };
    QList<ChangesItem> changes;
    for (qsizetype i = 0; i < series.size(); ++i) {
        ChangesItem item;
        if (i > 0) {
            const NWChartLog &p = series[i - 1], &c = series[i];
            item.valueNW = c.nw - p.nw;
            item.valueA = c.assets - p.assets;
            item.valueL = c.liabilities - p.liabilities;
            item.pNW = percent(item.valueNW, p.nw);
            item.pA = percent(item.valueA, p.assets);
            item.pL = percent(item.valueL, p.liabilities);
        }
        changes << item;
    }
    return changes;
}

// Fits a second-degree polynomial to the net worth of the last `past` records and continues it
// month by month. The minimum of four counts the whole series, not `past`.
QList<NWChartLog> LineChartModel::trendPoints(const QList<NWChartLog> &series, int past, int future)
{
    QList<NWChartLog> points;
    if (series.size() < 4 || future <= 0)
        return points;
    future = std::min(future, MaxTrendMonths);
    // With 10 records and a past of 4, start is 6, the samples get x 0 to 3 and the first trend
    // point x 4. A past longer than the series takes all of it.
    const qsizetype start = std::max<qsizetype>(series.size() - qsizetype(std::max(past, 0)), 0);
    QList<double> xs, ys;
    for (qsizetype i = start; i < series.size(); ++i) {
        // x counts records, not months, so a gap between two records does not widen their distance
        // in the fit.
        xs << double(i - start);
        ys << series[i].nw;
    }
    const QList<double> c = PolynomialRegression::regression(xs, ys, 2);
    if (c.isEmpty())
        return points;
    int year = series.last().year;
    int month = series.last().month;
    double x = double(xs.size());
    for (int step = 0; step < future; ++step, x += 1.0) {
        double y = 0.0;
        // Coefficients come lowest power first: c[0] + c[1]·x + c[2]·x².
        for (qsizetype k = 0; k < c.size(); ++k)
            y += c[k] * std::pow(x, double(k));
        if (++month > 12) {
            month = 1;
            ++year;
        }
        NWChartLog point;
        point.year = year;
        point.month = month;
        point.nw = y;
        // Marks the point as a forecast for isTrendPoint(). Only nw is computed; assets and
        // liabilities keep their defaults.
        point.isTrendPoint = true;
        points << point;
    }
    return points;
}

QString LineChartModel::getTagListString(int maxLength) const
{
    const QStringList ids = m_preferences.stringListValue(QStringLiteral("NWFilterIDArrayKey")).value_or(QStringList());
    const QString names = NWQueries(m_store.appData()).getTagNames(ids);
    if (names.size() <= maxLength)
        return names;
    qsizetype cut = maxLength;
    // Never split a character written as a surrogate pair.
    if (cut > 0 && names.at(cut - 1).isHighSurrogate())
        --cut;
    // The tail comes on top of the cut, so a limit of 40 can give up to 45 characters.
    return QStringLiteral("%1 ...)").arg(names.left(cut));
}

void LineChartModel::rebuildTitle()
{
    switch (m_kind) {
    case AssetsLiabilities:
        m_title = platform::localized("Assets/Liabilities History");
        break;
    case AssetCategory:
        // The placeholder is %@, which QString::arg() does not know, hence replace(). An unset ID
        // or an unknown name puts an empty string there.
        m_title = platform::localized("Asset Category History - %@")
                      .replace(QLatin1String("%@"),
                               m_store.getAssetCategoryNameFromCategoryId(m_assetID.value_or(QString())).value_or(QString()));
        break;
    case LiabilityCategory:
        m_title = platform::localized("Liability Category History - %@")
                      .replace(QLatin1String("%@"), m_store.getLiabilityCategoryNameFromCategoryId(m_liabilityID.value_or(QString()))
                                                        .value_or(QString()));
        break;
    case Tags:
        m_title = QStringLiteral("Tags history: ") + getTagListString(40);
        break;
    case Type: {
        // An unset ID and one the store has no record for both end in the plain title.
        const QLX_TypePtr type = m_typeID ? m_store.getType(*m_typeID) : nullptr;
        m_title = type ? QStringLiteral("Type history: ") + type->name().value_or(QString()) : QStringLiteral("Type history");
        break;
    }
    default:
        m_title = platform::localized("NetWorth History");
    }
}

// An empty result means the plot has no point at this index, which is not the same as a point at
// 0.
std::optional<double> LineChartModel::numberFor(const QString &plot, int index) const
{
    if (index < 0 || index >= m_dataArray.size())
        return std::nullopt;
    const NWChartLog &p = m_dataArray[index];
    const int k = m_kind;
    if (plot == NetWorthPlot)
        return (k == NetWorth || k == Tags || k == Type) ? std::optional<double>(p.nw) : std::nullopt;
    if (plot == StackedAssetsPlot)
        return k == NetWorth && m_displayStack ? std::optional<double>(p.assets) : std::nullopt;
    // Negated so that debts hang below the zero line; computeFiguresExtent() takes the same sign,
    // or the range would not reach down to them.
    if (plot == StackedLiabilitiesPlot)
        return k == NetWorth && m_displayStack ? std::optional<double>(-p.liabilities) : std::nullopt;
    // No value while the goal lies above the range, so its line cannot be placed outside the axis
    // that yAxis() built without it.
    if (plot == GoalPlot)
        return k == NetWorth && m_showGoal && !m_displayChanges && !goalAboveRange() ? std::optional<double>(m_goal)
                                                                                    : std::nullopt;
    // A category's series carries its amounts in nw, while AssetsLiabilities reads the separate
    // fields. For the other kinds the result is 0 and plotVisible() hides the plot.
    if (plot == AssetsPlot)
        return k == AssetCategory ? p.nw : k == AssetsLiabilities ? p.assets : 0.0;
    if (plot == LiabilitiesPlot)
        return k == LiabilityCategory ? p.nw : k == AssetsLiabilities ? p.liabilities : 0.0;
    return 0.0;
}

// Broader than numberFor() in places: the goal counts as visible in the change view, and the
// stacked plots do for Tags and Type, yet numberFor() gives them no values there. A change to one
// method has to be checked against the other.
bool LineChartModel::plotVisible(const QString &plot) const
{
    const int k = m_kind;
    const bool lineKinds = k == NetWorth || k == Tags || k == Type;
    if (plot == NetWorthPlot)
        return lineKinds;
    if (plot == StackedAssetsPlot || plot == StackedLiabilitiesPlot)
        return lineKinds && m_displayStack && !m_displayChanges;
    if (plot == GoalPlot)
        return k == NetWorth && m_showGoal;
    if (plot == AssetsPlot)
        return k == AssetsLiabilities || k == AssetCategory;
    if (plot == LiabilitiesPlot)
        return k == AssetsLiabilities || k == LiabilityCategory;
    return false;
}

bool LineChartModel::isTrendPoint(int index) const
{
    return index >= 0 && index < m_dataArray.size() && m_dataArray[index].isTrendPoint;
}

// The first point of each year gets the year, others a month name if there is space: below 17
// points all of them, from 17 to 31 those at even indexes, beyond that none.
QList<LineChartModel::AxisLabel> LineChartModel::xLabels() const
{
    QList<AxisLabel> labels;
    const qsizetype count = m_dataArray.size();
    const QLocale locale;
    int previousYear = 0;
    // Ranks for labels that compete for space. In a series from October to the next March,
    // October's year has 1, January's year 3 and March 2. The maximum taken below lets a last
    // point that also starts a year keep the higher of its two ranks.
    constexpr int Month = 0, FirstPointYear = 1, LastPoint = 2, YearStart = 3;
    for (qsizetype i = 0; i < count; ++i) {
        const NWChartLog &p = m_dataArray[i];
        const int ownPriority = i == count - 1 ? LastPoint : Month;
        if (p.year != previousYear) {
            // A year whose January is charted has its label there; a year starting later
            // (the first point's) gives way to it and to the last point.
            labels.append({QString::number(p.year), xOf(p), std::max(p.month == 1 ? YearStart : FirstPointYear,
                                                                     ownPriority)});
            previousYear = p.year;
        } else if (count < 17 || (count <= 31 && i % 2 == 0)) {
            // The clamp keeps the date valid when a record's month lies outside 1 to 12.
            const QDate date(p.year, std::clamp(p.month, 1, 12), 1);
            labels.append({locale.toString(date, QStringLiteral("MMM")), xOf(p), ownPriority});
        }
    }
    return labels;
}

QString LineChartModel::yLabelText(double value) const
{
    if (m_displayChanges && m_displayPercent)
        return percentText(value, true);
    return NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(value);
}

QString LineChartModel::goalMarkText() const
{
    // Written through yLabelText() so that the goal reads like the amounts on the axis.
    return QStringLiteral("Goal %1").arg(yLabelText(m_goal));
}

std::pair<double, double> LineChartModel::figuresExtent() const
{
    const auto keptFits = [this](const KeptExtent &kept) {
        // These are the inputs of the kept extent. A further setting used by
        // computeFiguresExtent() must be compared here too, or an outdated extent would be
        // returned.
        return kept.generation == m_dataGeneration && kept.kind == m_kind && kept.stack == m_displayStack &&
               kept.changes == m_displayChanges;
    };
    if (!m_keptExtent || !keptFits(*m_keptExtent))
        m_keptExtent = KeptExtent{m_dataGeneration, m_kind, m_displayStack, m_displayChanges, computeFiguresExtent()};
    return m_keptExtent->extent;
}

std::pair<double, double> LineChartModel::computeFiguresExtent() const
{
    // The maximum starts far down so that all-negative figures keep their own highest, while the
    // minimum starts at 0 and so always includes the zero line: -500 and -200 give {-500, -200},
    // 300 and 800 give {0, 800}.
    double maximum = -99999999.0;
    double minimum = 0.0;
    const auto take = [&](double v) {
        // One NaN or infinity would otherwise upset the whole scale.
        if (!std::isfinite(v))
            return;
        maximum = std::max(maximum, v);
        minimum = std::min(minimum, v);
    };
    for (const NWChartLog &p : m_dataArray) {
        if (showAssets()) {
            take(p.assets);
            take(p.liabilities);
        } else if (m_displayStack && m_kind == NetWorth && !m_displayChanges) {
            take(p.assets);
            take(-p.liabilities);
        } else {
            take(p.nw);
        }
    }
    return {minimum, maximum};
}

std::optional<double> LineChartModel::goalAboveRange() const
{
    if (m_dataArray.isEmpty() || m_kind != NetWorth || !m_showGoal || m_displayChanges)
        return std::nullopt;
    // The range is the person's own figures': a goal within reach of them joins it, one far
    // above is marked at the top edge instead of squashing them onto the bottom.
    // Figures that never rise above 0 (only debts, or all zero) are spanned the same way: the
    // plot holds them and its zero line, and a goal above 0 by more than the reach of their
    // own size stands outside.
    const auto [minimum, maximum] = figuresExtent();
    if (maximum > 0.0)
        return m_goal > maximum * GoalReach ? std::optional<double>(m_goal) : std::nullopt;
    // The maximum is 0 or below here, so a multiple of it says nothing about reach; the depth of
    // the minimum is used instead. With all figures at 0 the limit is 0 and any positive goal
    // stands outside.
    if (m_goal > (GoalReach - 1.0) * std::fabs(minimum))
        return m_goal;
    return std::nullopt;
}

// Works in order: extent of the figures, goal, label unit, labels, then the range around them.
// Gives nothing without data or when the figures are too small for a unit.
std::optional<LineChartModel::YAxis> LineChartModel::yAxis() const
{
    if (m_dataArray.isEmpty())
        return std::nullopt;
    // Copies, so the adjustments below do not reach the kept extent.
    auto [minimum, maximum] = figuresExtent();
    const std::optional<double> goalAbove = goalAboveRange();
    if (m_kind == NetWorth && m_showGoal && !m_displayChanges && m_goal > maximum && !goalAbove)
        maximum = m_goal * 1.05;
    // Whether anything stands above 0: the headroom below keeps an all-negative chart's
    // top off its zero line, but labels nothing there.
    const bool reachesAbove = maximum > 0.0;

    double magnitude;
    if (std::fabs(maximum) <= std::fabs(minimum)) {
        // For figures from -1000 to -200 the top becomes 50, a twentieth of the depth, and the
        // magnitude 1000. With all figures at 0 both are 20.
        maximum = std::max({20.0, std::fabs(minimum) / 20.0, maximum});
        // Figures all at 0 still get a scale: the small one around their zero line.
        magnitude = std::max(std::fabs(minimum), maximum);
    } else {
        magnitude = std::fabs(maximum);
    }
    // A magnitude of 100000 gives a third of 33333, a unit of 30000 and a step of 3000. Below 3
    // the third is under 1 and there is no axis.
    const double third = std::floor(magnitude / 3.0);
    if (!std::isfinite(third) || third < 1.0)
        return std::nullopt;
    // Keep the first digit of the whole part, every other digit 0: 34567 gives 30000.
    const double power = std::pow(10.0, std::floor(std::log10(third)));
    double unit = std::floor(third / power) * power;
    if (unit > third) // log10 rounding at exact powers of ten
        unit = std::floor(third / (power / 10.0)) * (power / 10.0);
    const double step = unit / 10.0;
    if (step < 0.01)
        return std::nullopt;

    YAxis axis;
    axis.step = step;
    axis.goalAbove = goalAbove;
    // Labels up to 1.1 × the top and down to the lowest value; across zero, 0 and both sides.
    const ValueAxisLabels labels = ValueAxisLabels::make(minimum, reachesAbove ? maximum * 1.1 : 0.0, unit);
    axis.labelUnit = labels.unit;
    for (double v : labels.values) {
        axis.labels.append({yLabelText(v), v, v == 0.0 ? 1 : 0});
        axis.tickLocations << v;
    }
    // Without negative figures one step below 0 keeps the zero line off the bottom edge. With a
    // top of 100000 and a step of 3000 the range runs from -3600 to 120000 before the labels widen
    // it.
    const double low = minimum < 0.0 ? minimum : -step;
    double from = 1.2 * low, to = 1.2 * maximum;
    if (!labels.values.isEmpty()) {
        // A label the data stay short of still stands in the range, with room for its text.
        from = std::min(from, labels.low - 0.15 * labels.unit);
        to = std::max(to, labels.high + 0.15 * labels.unit);
    }
    // The second number is a length, not an end: -3600 to 120000 is stored as {-3600, 123600}.
    axis.range = {from, to - from};
    return axis;
}

int LineChartModel::thisMonth() const
{
    return m_clock.now().date().month();
}

int LineChartModel::windowLength() const
{
    switch (m_timeScale) {
    case Last60Months:
        return 60;
    case Last12Months:
        return 12;
    case ThisYear:
        // The month's number is the length: 5 in May.
        return thisMonth();
    default:
        // Negative stands for no fixed length; pan() and symbolSize() test for it and take the
        // whole series.
        return -1;
    }
}

// Returns the visible span first and the span of all data second, both widened by the same factor.
std::optional<LineChartModel::Window> LineChartModel::xRangeFromScale()
{
    if (m_dataArray.isEmpty())
        return std::nullopt;
    const double first = xOf(m_dataArray.first());
    const double last = xOf(m_dataArray.last());
    double start = 0.0;
    double length = last - first;
    if (m_timeScale != AllMonths) {
        length = windowLength();
        start = last - length;
    }
    start = std::max(first, start);
    // Keeps the last record at the right end even if the data are shorter than the window: for
    // data from 100 to 130 and a length of 60, start becomes 70 and the left part stays empty.
    if (last < start + length)
        start = last - length;
    // Kept without the widening, because pan() adds that itself; storing the widened start would
    // shift the window at each move.
    m_xStart = start;
    return Window{PlotRange{start, length}.expandedByFactor(ExpandFactor),
                  PlotRange{first, last - first}.expandedByFactor(ExpandFactor)};
}

// The more points, the smaller the symbol; 0 means none, both for an empty chart and above 190
// points.
double LineChartModel::symbolSizeForCount(int n)
{
    if (n >= 1 && n <= 30)
        return 11.0;
    if (n > 30 && n <= 60)
        return 7.0;
    if (n > 60 && n <= 190)
        return 4.0;
    return 0.0;
}

double LineChartModel::symbolSize() const
{
    if (!m_showSymbols)
        return 0.0;
    const int count = int(m_dataArray.size());
    const int length = windowLength();
    // Sized by what the window can hold, but not by more than exists: 20 records in a 60-month
    // window count as 20 and get 11.
    return symbolSizeForCount(length < 0 ? count : std::min(length, count));
}

std::optional<LineChartModel::Pan> LineChartModel::pan(double points, double viewWidth, double globalLength)
{
    // Written as a negation so that a NaN width is turned away along with zero and negative ones.
    if (m_dataArray.isEmpty() || !(viewWidth > 0.0) || !std::isfinite(points))
        return std::nullopt;
    const double first = xOf(m_dataArray.first());
    const double last = xOf(m_dataArray.last());
    // A global length of 60 over a view 300 wide makes 0.2 units per point, so a drag of 50 points
    // to the right moves the start back by 10.
    const double unitsPerPoint = globalLength / viewWidth;
    const int length = windowLength();
    const double w = length < 0 ? last - first : double(length);
    const double dx = points * unitsPerPoint;
    double start = m_xStart - dx;
    // The stop lies one point's worth of units past the edge: with the first record at 100 and 0.2
    // units per point, start is held at 99.8.
    if (start < first)
        start = first - unitsPerPoint;
    // Tested last, so it decides when the window is longer than the data and both tests apply; the
    // window then stays at the right end, as in xRangeFromScale().
    if (last < start + w)
        start = last - w + unitsPerPoint;
    m_xStart = start;
    // dx is the move asked for, even where the start was held at an edge.
    return Pan{dx, PlotRange{start, w}.expandedByFactor(ExpandFactor)};
}

QString LineChartModel::percentText(double value, bool negativeInParentheses)
{
    // One to two decimals: "5.0%", "3.18%", in the user's own digits, marks and signs, as
    // the amounts beside them are written.
    QLocale user = platform::UserLocale::format().locale;
    // Without this, large percentages would carry thousands separators.
    user.setNumberOptions(user.numberOptions() | QLocale::OmitGroupSeparator);
    QString digits = user.toString(std::fabs(value), 'f', 2);
    const QString point = user.decimalPoint();
    // Drops one final zero of the two decimals: 3.10 becomes 3.1 and 5.00 becomes 5.0, while 3.18
    // stays.
    if (digits.endsWith(user.zeroDigit()) && digits.indexOf(point) == digits.size() - point.size() - 2)
        digits.chop(user.zeroDigit().size());
    // A value such as -0.001 rounds to 0.0 and is written without a sign.
    const bool negative = value < 0.0 && digits != user.toString(0.0, 'f', 1);
    const QString percent = user.percent();
    if (!negative)
        return digits + percent;
    return negativeInParentheses ? QStringLiteral("(%1%2)").arg(digits, percent)
                                 : user.negativeSign() + digits + percent;
}

QString LineChartModel::popoverText(double value) const
{
    // A negative percentage gets a minus sign here, but parentheses in yLabelText().
    if (m_displayChanges && m_displayPercent)
        return percentText(value, false);
    return NWCurrencyFormatter::currencyFormattedString(value, false) + QLatin1Char(' ');
}

/*
 * Turns stored net-worth records into the bars, axis labels, ranges and texts of a yearly chart.
 * loadSettings supplies the trend and window sizes; loadYoYData then keeps one record per year,
 * appends fitted bars and cuts the newest stretch into m_visible, which the plot, axis and text
 * methods read. The setters write preferences but leave the bars alone, so loadYoYData must run
 * again after them. reloadXAxes also refreshes the goal and finds both extremes, so it comes
 * before reloadYAxes.
 */
#include "charts/pie/AnnualChartModel.h"

#include "charts/pie/BarChartScale.h"
#include "charts/pie/ChartNumberText.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "platform/Preferences.h"
#include "plot/CurveFit.h"
#include "plot/Plot.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
const QString TrendLineKey = QStringLiteral("TrendLine");
const QString TrendPeriodKey = QStringLiteral("TrendPeriod");
const QString TrendPeriodPreKey = QStringLiteral("TrendPeriodPreKey");

// A stored period the combo boxes cannot show (above 7) falls back to 3; one below 3 is
// kept, shown as the first item.
int periodFromPreference(std::optional<qint64> stored, int current)
{
    if (!stored)
        return current;
    // With 3 as the minimum and 5 items, 7 gives 4 and passes, while 8 gives 5 and falls back to
    // 3.
    if (*stored - AnnualChartModel::MinimumPeriod >= AnnualChartModel::PeriodItems)
        return AnnualChartModel::MinimumPeriod;
    // The upper end is already limited to 7. The floor of -1000 keeps the narrowing to int from
    // changing the value.
    return int(std::max<qint64>(*stored, -1000));
}
} // namespace

// Both arguments are kept as references, so they must outlive the model.
AnnualChartModel::AnnualChartModel(NWData &store, platform::Preferences &preferences)
    : m_store(store)
    , m_preferences(preferences)
{
}

void AnnualChartModel::loadSettings()
{
    // The fields are reset first, so an absent key gives the default and not the value of an
    // earlier load.
    m_useTrend = false;
    m_trendPeriod = MinimumPeriod;
    m_trendPeriodPre = MinimumPeriod;
    m_trendStartIndex = 0;
    m_useTrend = m_preferences.boolValue(TrendLineKey).value_or(false);
    m_trendPeriod = periodFromPreference(m_preferences.integerValue(TrendPeriodKey), m_trendPeriod);
    m_trendPeriodPre = periodFromPreference(m_preferences.integerValue(TrendPeriodPreKey), m_trendPeriodPre);
    loadVisibleBarCount();
}

// The clamp works on 64 bits before narrowing: a stored 0 becomes 1 and 5000 becomes 1000.
void AnnualChartModel::loadVisibleBarCount()
{
    // A count below one bar would leave the chart without a slot.
    m_visibleBars = int(std::clamp<qint64>(m_preferences.integerValue(QStringLiteral("MaxAnnualYears")).value_or(10), 1, 1000));
}

int AnnualChartModel::comboIndexForPeriod(int period)
{
    return std::clamp(period - MinimumPeriod, 0, PeriodItems - 1);
}

void AnnualChartModel::setUseTrendLine(bool on, int futureIndex, int pastIndex)
{
    m_useTrend = on;
    if (on)
        m_trendPeriod = futureIndex + MinimumPeriod;
    else
        m_trendPeriodPre = pastIndex + MinimumPeriod;
    // All three keys are written, including the period this call left alone, so the stored set
    // matches the fields.
    m_preferences.setValue(TrendLineKey, m_useTrend);
    m_preferences.setValue(TrendPeriodKey, m_trendPeriod);
    m_preferences.setValue(TrendPeriodPreKey, m_trendPeriodPre);
}

void AnnualChartModel::setFuturePeriodIndex(int index)
{
    // Item 2 stores 5. With the trend on, numberOfBarsDisplayed grows at once, but m_visible keeps
    // its old bars until loadYoYData runs.
    m_trendPeriod = index + MinimumPeriod;
    m_preferences.setValue(TrendPeriodKey, m_trendPeriod);
}

void AnnualChartModel::setPastPeriodIndex(int index)
{
    // Changes how many past years feed the fit, not how many trend bars follow.
    m_trendPeriodPre = index + MinimumPeriod;
    m_preferences.setValue(TrendPeriodPreKey, m_trendPeriodPre);
}

void AnnualChartModel::loadYoYData()
{
    // The latest month of each year; an equal later month does not replace the first.
    QHash<int, QLX_NWLogPtr> kept;
    if (const QLX_ModelPtr &model = m_store.appData()) {
        for (const QLX_NWLogPtr &record : model->nwLogArray()) {
            if (!record)
                continue;
            // Records without a year share the key 0 and so make one bar together.
            const int year = int(record->year().value_or(0));
            const auto it = kept.constFind(year);
            if (it == kept.constEnd() || it.value()->month().value_or(0) < record->month().value_or(0))
                kept.insert(year, record);
        }
    }
    if (kept.isEmpty()) {
        // Nothing stored any more (all deleted, or an empty file restored): no stale bars.
        m_dataArray.clear();
        m_visible.clear();
        m_trendStartIndex = 0;
        m_dataArrayStartIndex = 0;
        return;
    }
    // QHash has no order, and both the fit and the window need the years ascending.
    QList<int> years = kept.keys();
    std::sort(years.begin(), years.end());
    m_dataArray.clear();
    for (int year : years) {
        const QLX_NWLogPtr &record = kept.value(year);
        NWAnnualLog bar;
        bar.year = year;
        bar.assets = record->assets().value_or(0.0);
        bar.liabilities = record->liabilities().value_or(0.0);
        m_dataArray << bar;
    }
    // Taken before any trend bar is appended, so it is both the count of real years and the x
    // position of the first trend bar.
    m_trendStartIndex = int(m_dataArray.size());

    if (m_useTrend) {
        QList<double> xd, yd;
        for (int i = 0; i < m_trendStartIndex; ++i) {
            // x is the position in the list, not the year, so a gap between years still counts as
            // one step.
            xd << double(i);
            yd << valueOf(m_dataArray[i]);
        }
        CurveFit fit;
        fit.calculateTrend(xd, yd, m_trendPeriodPre);
        // A line needs two years; fewer would project bars of no finite height.
        const int fitted = m_trendPeriodPre <= 0 ? m_trendStartIndex : std::min(m_trendPeriodPre, m_trendStartIndex);
        // The count is capped by the years at hand: a past period of 5 with 3 years gives 3, and a
        // period of 0 or less takes them all.
        if (fitted >= 2 && fit.isFinite()) {
            // Read before the loop, because last() would return the newest trend bar once one is
            // appended.
            const int latest = m_dataArray.last().year;
            for (int k = 0; k < m_trendPeriod; ++k) {
                NWAnnualLog bar;
                bar.isTrendPoint = true;
                // The fit ran on net values, so the result is a net value placed in assets. Years
                // 2021 to 2023 at 100, 110 and 120 give x = 3, year 2024 and 130 for k = 0.
                bar.assets = fit.getYValueForX(double(m_trendStartIndex + k));
                bar.year = latest + 1 + k;
                m_dataArray << bar;
            }
        }
    }

    const int n = int(m_dataArray.size());
    const int w = numberOfBarsDisplayed();
    // With 12 years, 3 trend bars and 10 visible bars, n is 15 and w is 13, so the window starts
    // at 2. With fewer bars than w it starts at 0 and mid returns them all.
    m_dataArrayStartIndex = std::max(n - w, 0);
    m_visible = m_dataArray.mid(m_dataArrayStartIndex, w);
}

void AnnualChartModel::setGoalInformation()
{
    // An absent key leaves the field as it was, so an earlier goal stays in force.
    if (const std::optional<bool> show = m_preferences.boolValue(QStringLiteral("nwShowGoal")))
        m_showGoal = *show;
    if (const std::optional<double> goal = m_preferences.doubleValue(QStringLiteral("nwGoalAmount")))
        m_goal = *goal;
}

int AnnualChartModel::numberOfBarsDisplayed() const
{
    // A stored period may be negative; the max keeps it from shrinking the window.
    return m_visibleBars + (m_useTrend ? std::max(m_trendPeriod, 0) : 0);
}

bool AnnualChartModel::isTrendBar(int index) const
{
    // The index counts within m_visible, while trendStartIndex counts within the full list.
    return index >= 0 && index < m_visible.size() && m_visible[index].isTrendPoint;
}

std::optional<double> AnnualChartModel::numberFor(const QString &plot, int field, int index) const
{
    // Answered before any bounds check, so the goal line gets an x for slots beyond the last bar.
    if (field == Plot::FieldX)
        return double(index);
    if (field != Plot::FieldY)
        return plot == BarPlotIdentifier ? std::nullopt : std::optional<double>(0.0);
    if (plot == BarPlotIdentifier) {
        // The reported slots can outnumber the bars: 4 years in a window of 10 leave slots 4 to 9
        // without a value.
        if (index < 0 || index >= m_visible.size())
            return std::nullopt;
        return valueOf(m_visible[index]);
    }
    // The same y for every index makes the goal a horizontal line.
    if (plot == GoalPlotIdentifier)
        return m_goal;
    return 0.0;
}

double AnnualChartModel::reloadXAxes(QList<AxisLabel> &labels)
{
    labels.clear();
    double largest = -99999999.0;
    // Starting at 0 keeps the smallest value from rising above the baseline when all bars are
    // positive.
    double smallest = 0.0;
    for (int i = 0; i < m_visible.size(); ++i) {
        const NWAnnualLog &bar = m_visible[i];
        const bool repeatsYear = i > 0 && m_visible[i - 1].year == bar.year;
        labels.append({repeatsYear ? QLocale().monthName(12, QLocale::ShortFormat) : QString::number(bar.year), double(i)});
        largest = std::max(largest, valueOf(bar));
        smallest = std::min(smallest, valueOf(bar));
    }
    setGoalInformation();
    // The goal can raise the top even when there is no bar at all.
    if (m_showGoal && m_goal > largest)
        largest = m_goal;
    m_minNWValue = smallest;
    return largest;
}

AnnualChartModel::YAxis AnnualChartModel::reloadYAxes(double largest, double smallest) const
{
    YAxis axis;
    // An empty chart with a positive goal skips this branch and gets a real scale.
    if (m_visible.isEmpty() && largest <= 0.0) {
        // No bar and no goal: an empty chart over 0 to 1 instead of a range around -1.2e8.
        axis.range = {0.0, 1.0};
        return axis;
    }
    const long long unit = ChartNumberText::leadingDigitUnit(BarChartScale::magnitude(largest, smallest, true) / 5.0);
    const BarChartScale scale = BarChartScale::make(largest, smallest, unit, unit / 10, true);
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    for (double v : scale.labelValues)
        axis.labels.append({formatter.stringFromNumber(v), v});
    // Labels and range come from the same scale object, so they agree.
    axis.range = scale.range;
    return axis;
}

QString AnnualChartModel::amountText(int index) const
{
    if (index < 0 || index >= m_visible.size())
        return QString();
    return NWCurrencyFormatter::currencyFormattedString(valueOf(m_visible[index]), false) + QLatin1Char(' ');
}

QString AnnualChartModel::changeText(int index) const
{
    // The first visible bar has no change text, even when the full list holds an earlier year.
    if (index <= 0 || index >= m_visible.size())
        return QString();
    const double previous = valueOf(m_visible[index - 1]);
    // Keeps the division below away from zero.
    if (std::fabs(previous) <= 0.0001)
        return QString();
    // From -100,000 to -80,000 the change is 20,000 and the fraction 0.2, shown as 20.0%.
    const double change = valueOf(m_visible[index]) - previous;
    // Against the size of the earlier amount: a rise from a debt is a rise.
    const double fraction = change / std::fabs(previous);
    // The two-argument arg fills both places in one pass, so nothing in the amount text can be
    // taken for a place marker.
    return QStringLiteral("%1 (%2%)")
        .arg(NWCurrencyFormatter::currencyFormattedString(change, false),
             ChartNumberText::fixed(fraction * 100.0, 1));
}

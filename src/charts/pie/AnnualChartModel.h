#pragma once

#include "model/NWAnnualLog.h"
#include "plot/PlotRange.h"

#include <QList>
#include <QString>
#include <optional>

class NWData;
namespace platform {
class Preferences;
}

// The rules of the annual bar chart without any drawing: one bar per year from the latest
// record of that year, the least-squares trend bars after them, the window of the newest
// bars, the goal line, the axis labels and range, and the popover texts. The store and the
// preferences are the caller's, so the rules are tested on a fixed archive.
class AnnualChartModel {
public:
    static inline const QString BarPlotIdentifier = QStringLiteral("NW_BAR_PLOT");
    static inline const QString GoalPlotIdentifier = QStringLiteral("GOAL_LINE");
    // The trend combo boxes offer 3 to 7 years: item i stands for i + 3.
    static constexpr int PeriodItems = 5;
    static constexpr int MinimumPeriod = 3;

    struct AxisLabel {
        QString text;
        double location = 0.0;
    };
    struct YAxis {
        QList<AxisLabel> labels;
        PlotRange range;
    };

    AnnualChartModel(NWData &store, platform::Preferences &preferences);

    // ---- settings ----
    // "TrendLine", "TrendPeriod", "TrendPeriodPreKey" where present (off and 3 before),
    // a period without a combo item becoming 3; then "MaxAnnualYears" (10 when absent).
    void loadSettings();
    void loadVisibleBarCount();
    // The combo item that shows a period: period - 3, or 0 below 3.
    static int comboIndexForPeriod(int period);
    bool useTrendLine() const { return m_useTrend; }
    int trendLinePeriod() const { return m_trendPeriod; }
    int trendLinePeriodPre() const { return m_trendPeriodPre; }
    int numberOfVisibleBars() const { return m_visibleBars; }
    // The check box and combo boxes: set the field, write the three keys and sync.
    void setUseTrendLine(bool on, int futureIndex, int pastIndex);
    void setFuturePeriodIndex(int index);
    void setPastPeriodIndex(int index);

    // ---- data ----
    // The year bars from the store, then the trend bars, then the visible window. With no
    // record at all every list is emptied.
    void loadYoYData();
    const QList<NWAnnualLog> &dataArray() const { return m_dataArray; }
    const QList<NWAnnualLog> &visibleDataArray() const { return m_visible; }
    int trendStartIndex() const { return m_trendStartIndex; }
    int dataArrayStartIndex() const { return m_dataArrayStartIndex; }
    static double valueOf(const NWAnnualLog &bar) { return bar.assets - bar.liabilities; }

    // The goal from "nwShowGoal" and "nwGoalAmount", each only when present.
    void setGoalInformation();
    bool showNWGoal() const { return m_showGoal; }
    double goalAmount() const { return m_goal; }

    // ---- plots ----
    // The slots the bar plot and the goal line report: the visible bar count, plus the
    // trend period with the trend on.
    int numberOfBarsDisplayed() const;
    std::optional<double> numberFor(const QString &plot, int field, int index) const;
    bool isTrendBar(int index) const;

    // ---- axes ----
    // The x labels (year, or December's short name for a second bar of one year), which
    // also reads the goal and records the smallest value; answers the largest value the y
    // axis must show.
    double reloadXAxes(QList<AxisLabel> &labels);
    double minNWValue() const { return m_minNWValue; }
    // The y labels and range for that largest value and the recorded smallest. With
    // nothing to show (no bar, no goal) the range is 0 to 1.
    YAxis reloadYAxes(double largest, double smallest) const;

    // ---- popover ----
    // The amount ("$120,000 ") and change ("$20,000 (20.0%)") of the visible bar at
    // `index`; the change is empty for the first bar or after one of about 0.
    QString amountText(int index) const;
    QString changeText(int index) const;

private:
    NWData &m_store;
    platform::Preferences &m_preferences;
    int m_visibleBars = 10;
    bool m_useTrend = false;
    int m_trendPeriod = 3;
    int m_trendPeriodPre = 3;
    int m_trendStartIndex = 0;
    int m_dataArrayStartIndex = 0;
    double m_minNWValue = 0.0;
    bool m_showGoal = false;
    double m_goal = 0.0;
    QList<NWAnnualLog> m_dataArray;
    QList<NWAnnualLog> m_visible;
};

#pragma once

#include "model/ChangesItem.h"
#include "model/NWChartLog.h"
#include "plot/PlotRange.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class NWData;
namespace platform {
class Clock;
class Preferences;
} // namespace platform

// The rules of the net-worth line chart without any drawing: which series a chart kind
// shows, the changes and percentages, the goal, the projected trend, the title, the number
// handed to each plot for each point, the window of months, the axis labels, the symbol
// sizes and the pan. The store, the preferences and the clock are the caller's, so the
// rules are tested on a fixed archive and date.
//
// Chart kinds: 0 net worth, 1 assets and liabilities, 2 one asset category, 3 one
// liability category, 4 the categories carrying the filter's tags, 5 one type. The x of a
// point is year × 12 + month.
class LineChartModel {
public:
    enum Kind { NetWorth = 0, AssetsLiabilities = 1, AssetCategory = 2, LiabilityCategory = 3, Tags = 4, Type = 5 };
    enum TimeScale { AllMonths = 0, Last60Months = 1, Last12Months = 2, ThisYear = 3 };

    // Plot identifiers; the plots ask numberFor() by these.
    static inline const QString NetWorthPlot = QStringLiteral("NETWORTH");
    static inline const QString GoalPlot = QStringLiteral("GOAL");
    static inline const QString AssetsPlot = QStringLiteral("ASSETS");
    static inline const QString LiabilitiesPlot = QStringLiteral("LIABILITIES");
    static inline const QString StackedAssetsPlot = QStringLiteral("NWSTACKED_ASSETS");
    static inline const QString StackedLiabilitiesPlot = QStringLiteral("NWSTACKED_LIAB");

    struct AxisLabel {
        QString text;
        double location = 0.0;
        // Where labels would overlap, the one of higher priority stays: on the x axis the
        // first month of a year (its year), then the last point, then a year starting at the
        // first point, then the months; on the y axis the 0.
        int priority = 0;
    };
    struct YAxis {
        QList<AxisLabel> labels;
        QList<double> tickLocations;
        double step = 0.0;
        double labelUnit = 0.0; // L: labels fall on its multiples
        PlotRange range;
        // The goal, when shown and so far above the figures that the range leaves it out:
        // it is marked at the top edge with its amount.
        std::optional<double> goalAbove;
    };
    // How far above the highest figure a goal may stand and still set the range: the
    // figures then keep at least half of the plot's height.
    static constexpr double GoalReach = 1.6;
    // "Goal $2,500,000" for the mark at the top edge.
    QString goalMarkText() const;
    // The goal, when it shows and stands beyond GoalReach times the highest figure (for
    // figures never above 0, beyond the highest by more than GoalReach - 1 times their size):
    // the range leaves it out and its own line has no points; the top edge marks it.
    std::optional<double> goalAboveRange() const;

    LineChartModel(NWData &store, platform::Preferences &preferences, const platform::Clock &clock);

    // ---- settings ----
    // Kind, the three IDs and the display flags from the preferences; a stored kind outside
    // 0–5 reads as 0.
    void loadChartTypeSettings();
    // The archive's goal, else the fixed or age-based goal of the preferences; keeps the
    // previous goal when neither holds one.
    void getNWGoalAmount();
    // "nwShowGoal" when present.
    void loadShowGoal();

    int chartDisplayType() const { return m_kind; }
    void setChartDisplayType(int kind) { m_kind = validKind(kind); }
    bool displayChanges() const { return m_displayChanges; }
    bool displayPercent() const { return m_displayPercent; }
    bool displayStackChart() const { return m_displayStack; }
    bool showNWGoal() const { return m_showGoal; }
    void setShowNWGoal(bool on) { m_showGoal = on; }
    double goalAmount() const { return m_goal; }
    bool showAssets() const { return m_kind == AssetsLiabilities; }
    const std::optional<QString> &selectedAssetCategoryID() const { return m_assetID; }
    const std::optional<QString> &selectedLiabilityCategoryID() const { return m_liabilityID; }
    const std::optional<QString> &selectedTypeID() const { return m_typeID; }
    int timeScale() const { return m_timeScale; }
    void setTimeScale(int scale);
    // "dateRange" (0 when absent or out of range).
    void loadTimeScale();
    bool showPlotSymbols() const { return m_showSymbols; }
    void setShowPlotSymbols(bool on) { m_showSymbols = on; }

    // ---- series ----
    // The series of the current kind, asked afresh of the store, rebuilt with its changes,
    // trend points and title.
    void reload();
    // The series a kind shows, oldest first.
    QList<NWChartLog> seriesForKind(int kind) const;
    const QList<NWChartLog> &logArray() const { return m_logArray; }
    const QList<ChangesItem> &changesNWArray() const { return m_changes; }
    // What the plots draw: the series (with trend points), or its changes in change mode.
    const QList<NWChartLog> &dataArray() const { return m_dataArray; }
    const QString &title() const { return m_title; }

    // Changes of each point against the one before: amounts, and percentages of the size of
    // the earlier amount (a fall is negative; 0 while that size is below 1).
    static QList<ChangesItem> getChanges(const QList<NWChartLog> &series);
    // The projected points after the series: the degree-2 least-squares fit of the last
    // `past` points (x = 0, 1, …) evaluated for `future` months. None when the series is
    // shorter than 4 or the fit has no finite coefficients.
    static QList<NWChartLog> trendPoints(const QList<NWChartLog> &series, int past, int future);
    // "(A,B)" of the filter's tags, cut after `maxLength` characters and closed " ...)".
    QString getTagListString(int maxLength) const;

    // ---- plots ----
    // The y of one point for one plot; none means no point.
    std::optional<double> numberFor(const QString &plot, int index) const;
    static double xOf(const NWChartLog &point) { return double(point.year) * 12.0 + point.month; }
    bool plotVisible(const QString &plot) const;
    bool isTrendPoint(int index) const;

    // ---- axes and window ----
    // Labels of the x axis: the year where it changes (kept over months where they would
    // overlap), else short month names for every point (under 17 points) or every even
    // point (under 32).
    QList<AxisLabel> xLabels() const;
    // Step, labels and range of the y axis; none when the step would be below 0.01 (all
    // values smaller than 3), and the previous range then stays.
    std::optional<YAxis> yAxis() const;
    // The lowest (at most 0) and highest of the figures the chart shows.
    std::pair<double, double> figuresExtent() const;
    QString yLabelText(double value) const;
    // The visible x window (start, length) and the global range, both expanded by 1.03.
    struct Window {
        PlotRange visible;
        PlotRange global;
    };
    std::optional<Window> xRangeFromScale();
    double xStartLocation() const { return m_xStart; }
    // Symbol size for the visible count of points: 11, 7, 4 or 0.
    double symbolSize() const;
    static double symbolSizeForCount(int visiblePoints);

    // A horizontal drag of `points` over a view `viewWidth` wide when the global x range is
    // `globalLength` long: the x units to move and the new global range; none without data
    // or without a width to divide by.
    struct Pan {
        double dx = 0.0;
        PlotRange global;
    };
    std::optional<Pan> pan(double points, double viewWidth, double globalLength);

    // ---- texts ----
    // The value popover's text: "3.18%" / "-3.18%" in percent change mode, else the full
    // money text followed by a blank.
    QString popoverText(double value) const;
    static QString percentText(double value, bool negativeInParentheses);

private:
    static int validKind(qint64 kind) { return kind >= 0 && kind <= 5 ? int(kind) : 0; }
    int windowLength() const;
    int thisMonth() const;
    void rebuildTitle();

    NWData &m_store;
    platform::Preferences &m_preferences;
    const platform::Clock &m_clock;

    int m_kind = 0;
    std::optional<QString> m_assetID, m_liabilityID, m_typeID;
    bool m_displayChanges = false;
    bool m_displayPercent = false;
    bool m_displayStack = false;
    bool m_showGoal = false;
    double m_goal = 0.0;
    int m_timeScale = 0;
    bool m_showSymbols = true;
    double m_xStart = 0.0;

    QList<NWChartLog> m_logArray;
    QList<ChangesItem> m_changes;
    QList<NWChartLog> m_dataArray;
    // Counts the reloads of m_dataArray, which the kept extent is for.
    quint64 m_dataGeneration = 0;
    QString m_title;

    // figuresExtent() of the data and display it was worked out for: every point of the goal
    // line asks for it, so it is worked out once per reload, not once per point.
    struct KeptExtent {
        quint64 generation;
        int kind;
        bool stack, changes;
        std::pair<double, double> extent;
    };
    mutable std::optional<KeptExtent> m_keptExtent;
    std::pair<double, double> computeFiguresExtent() const;
};

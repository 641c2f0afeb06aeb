#pragma once

#include "model/ChangesItem.h"
#include "model/NWChartLog.h"

#include "plot/PlotRange.h"

#include <QList>
#include <QString>
#include <optional>

// The rules of the printable net-worth summary's history chart as plain functions: its
// series and changes (the line chart's), the points drawn, the number of each plot, the y
// axis's label step, label values and range, the x axis's labels and ranges and the
// chart's title. Summary kinds: 0 net worth, 1 assets and liabilities, 2 one asset
// category, 3 one liability category, 4 one type.
class NWSummaryChartRules {
public:
    enum Kind { NetWorth = 0, AssetsLiabilities = 1, AssetCategory = 2, LiabilityCategory = 3, Type = 4 };

    // The summary's kind for the line chart's stored kind ("LnChartType"): the same kinds,
    // the line chart's type history as 4; its tag history, which the summary does not
    // draw, and anything unknown as net worth.
    static int kindForLineChartKind(qint64 lineChartKind);
    // The line chart's kind whose series the summary kind draws.
    static int lineChartKindForKind(int kind);

    // Changes of each point against the one before, the line chart's: the percentages are
    // of the size of the earlier amount, 0 where that size is below 1.
    static QList<ChangesItem> changes(const QList<NWChartLog> &series);
    // The points the plots draw: the series as it is, or one point per change (amounts, or
    // percentages) dated as the series' point at the same index.
    static QList<NWChartLog> dataArray(const QList<NWChartLog> &series, bool showChanges, bool showPercent);
    // The y of `point` in the plot `plot` ("NETWORTH", "GOAL", "ASSETS", "LIABILITIES");
    // none where the kind does not draw that plot. `goal` is the goal line's amount when
    // the line is drawn.
    static std::optional<double> numberFor(const QString &plot, int kind, const NWChartLog &point,
                                           std::optional<double> goal);
    static double xOf(const NWChartLog &point) { return double(point.year) * 12.0 + point.month; }

    struct YAxis {
        qint64 step = 0;
        QList<double> labelValues;
        PlotRange range;
    };
    // The y axis of the drawn points: the highest and lowest value of the series drawn
    // (assets and liabilities, or the `nw` of each point) and the goal line above them
    // (1.05 x goal); none when the step would leave a tenth below 0.01 (no records, or
    // values too small to label). The range runs from 1.2 x the lower bound (the lowest
    // value when below 0, else minus a tenth of the step) to 1.2 x the upper one (the
    // highest value when above 0, else a tenth of the step).
    static std::optional<YAxis> yAxis(const QList<NWChartLog> &data, bool showAssets, std::optional<double> goalLine);
    // A third of the largest size, truncated, with every digit after the first made 0
    // (10,368 gives 3,000); 0 for a size below 3.
    static qint64 yLabelStep(double highest);
    // The values that carry a y label: the multiples of the step up to 1.1 x the highest
    // value and down to the lowest, 0 excepted; none when a tenth of the step is below 0.01.
    static QList<double> yLabelValues(double highest, double lowest, qint64 step);
    // One label per point: the year at the first point and where the year changes; other
    // points the month ("MMM") on every point up to 16 points, on even-indexed points for
    // 17 to 31, none beyond.
    static QStringList xLabels(const QList<NWChartLog> &points);
    // The visible x range (first point over last − first months) and the global one (the
    // same expanded by 1.03); none without points.
    struct XRanges {
        PlotRange visible;
        PlotRange global;
    };
    static std::optional<XRanges> xRanges(const QList<NWChartLog> &points);
    // The graph's title by chart kind (0 net worth, 1 assets and liabilities, 2 an asset
    // category, 3 a liability category, 4 a type), localised.
    static QString title(int kind, const QString &chosenID);
};

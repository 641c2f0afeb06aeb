#pragma once

#include "model/ChangesItem.h"
#include "model/NWChartLog.h"

#include <QList>
#include <QString>

// The rules of the printable net-worth summary's history chart as plain functions: its
// changes (the line chart's), the y axis's label step and label values, the x axis's
// labels and the chart's title. No screen shows the summary yet; these stay testable
// without one.
class NWSummaryChartRules {
public:
    static QList<ChangesItem> changes(const QList<NWChartLog> &series);
    // A third of the highest value, truncated, with every digit after the first made 0
    // (10,368 gives 3,000); 0 for a highest value below 3.
    static qint64 yLabelStep(double highest);
    // The values that carry a y label: tenths of the step from one tenth up to 1.1 x the
    // highest value and from minus one tenth down to the lowest, where the value truncated
    // is a multiple of the step; none when a tenth of the step is below 0.01.
    static QList<double> yLabelValues(double highest, double lowest, qint64 step);
    // One label per point: the year at the first point and where the year changes; other
    // points the month ("MMM") on every point up to 16 points, on even-indexed points for
    // 17 to 31, none beyond.
    static QStringList xLabels(const QList<NWChartLog> &points);
    // The graph's title by chart kind (0 net worth, 1 assets and liabilities, 2 an asset
    // category, 3 a liability category, 4 a type), localised.
    static QString title(int kind, const QString &chosenID);
};

#pragma once

#include "plot/PlotRange.h"

#include <QList>

// The y axis of the annual and the statistics bar charts: labels on the multiples of a
// unit, walked in steps of a sub-unit up to 1.1 × the largest value (and, when asked, down
// to the smallest), and a range 1.2 × from the lower end to the largest value. The
// factors are the single-precision 1.1 and 1.2, as the charts have always used.
struct BarChartScale {
    static constexpr double UpperFactor = double(1.1f);
    static constexpr double RangeFactor = double(1.2f);

    QList<double> labelValues;
    PlotRange range;

    // `largest` M and `smallest` m (never above 0), labels on multiples of `unit`, walked
    // in steps of `step`; no labels when either is 0.
    static BarChartScale make(double largest, double smallest, long long unit, long long step, bool negativeSide);
};

#pragma once

#include "plot/PlotRange.h"

#include <QList>

// The y axis of the dashboard's, the annual and the statistics bar charts: labels on the
// multiples of a unit up to 1.1 × the largest value and, when asked, down to the smallest,
// and a range 1.2 × from the lower end to the largest value. The factors are the
// single-precision 1.1 and 1.2, as the charts have always used.
//
// A chart stays readable whatever its figures (ValueAxisLabels): the unit grows (× 2, × 5,
// × 10, …) until no more than MaxLabels labels remain; with values below zero, 0 is
// labelled and so is each side the values reach, the range widening to a label they stay
// short of; and when every value is negative the range still reaches a little above 0, so
// that bars hang from a zero line in view.
struct BarChartScale {
    static constexpr double UpperFactor = double(1.1f);
    static constexpr double RangeFactor = double(1.2f);
    static constexpr int MaxLabels = 8;

    QList<double> labelValues;
    PlotRange range;
    // The multiples that are labelled (0: no labels).
    long long unit = 0;

    // `largest` M and `smallest` m (never above 0), labels on multiples of `unit` (or of a
    // multiple of it, see above); the range reaches `step` below 0 when nothing is negative.
    // No labels when `unit` or `step` is 0.
    static BarChartScale make(double largest, double smallest, long long unit, long long step, bool negativeSide,
                              double rangeFactor = RangeFactor);

    // The largest magnitude a scale has to cover: the largest value, or the size of the
    // smallest when the negative side counts and outweighs it.
    static double magnitude(double largest, double smallest, bool negativeSide);
};

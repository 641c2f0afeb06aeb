#include "charts/pie/BarChartScale.h"

#include "plot/ValueAxisLabels.h"

#include <algorithm>
#include <cmath>

double BarChartScale::magnitude(double largest, double smallest, bool negativeSide)
{
    return negativeSide ? std::max(largest, -smallest) : largest;
}

BarChartScale BarChartScale::make(double largest, double smallest, long long unit, long long step, bool negativeSide,
                                  double rangeFactor)
{
    BarChartScale scale;
    const double top = UpperFactor * largest;
    const double bottom = negativeSide ? smallest : 0.0;
    ValueAxisLabels labels;
    if (unit > 0 && step > 0) {
        labels = ValueAxisLabels::make(bottom, top, double(unit), MaxLabels);
        scale.labelValues = labels.values;
        scale.unit = (long long)labels.unit;
    }
    const double base = smallest < 0.0 ? smallest : -double(step);
    // With nothing above 0 the zero line keeps a tenth of the depth above it.
    const double upper = largest > 0.0 ? largest : -0.1 * base;
    double from = rangeFactor * base;
    double to = from + rangeFactor * (upper - base);
    // A label the data stay short of still stands inside the range, with room for its text.
    if (!labels.values.isEmpty()) {
        const double room = 0.15 * labels.unit;
        from = std::min(from, labels.low - room);
        to = std::max(to, labels.high + room);
    }
    const double length = to - from;
    scale.range = {from, length > 0.0 ? length : 1.0};
    return scale;
}

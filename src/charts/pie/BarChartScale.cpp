#include "charts/pie/BarChartScale.h"

#include <cmath>

BarChartScale BarChartScale::make(double largest, double smallest, long long unit, long long step, bool negativeSide)
{
    BarChartScale scale;
    if (unit != 0 && step != 0) {
        const double top = UpperFactor * largest;
        for (long long v = step; double(v) <= top; v += step)
            if (v % unit == 0)
                scale.labelValues << double(v);
        if (negativeSide && smallest <= -double(step)) {
            for (long long v = -step; double(v) >= smallest; v -= step)
                if (v % unit == 0)
                    scale.labelValues << double(v);
        }
    }
    const double base = smallest < 0.0 ? smallest : -double(step);
    scale.range = {RangeFactor * base, RangeFactor * (largest - base)};
    return scale;
}

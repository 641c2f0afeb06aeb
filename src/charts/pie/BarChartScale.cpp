#include "charts/pie/BarChartScale.h"

#include <algorithm>
#include <cmath>

namespace {

// The labelled multiples of `unit` from `low` to `high`, 0 left out.
QList<double> multiples(long long unit, double low, double high)
{
    QList<double> values;
    for (double v = double(unit); v <= high; v += double(unit))
        values << v;
    for (double v = -double(unit); v >= low; v -= double(unit))
        values << v;
    return values;
}

} // namespace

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
    if (unit > 0 && step > 0) {
        // 1, 2, 5 times a power of ten of the unit, until the labels are few enough.
        static constexpr long long Factors[] = {1, 2, 5};
        bool found = false;
        for (long long power = 1; !found; power *= 10) {
            for (long long factor : Factors) {
                const long long candidate = unit * factor * power;
                if (candidate <= 0 || candidate / (factor * power) != unit)
                    return scale; // beyond what a long long holds: nothing sensible to label
                const QList<double> values = multiples(candidate, bottom, top);
                if (values.size() <= MaxLabels) {
                    scale.labelValues = values;
                    scale.unit = candidate;
                    found = true;
                    break;
                }
            }
        }
    }
    const double base = smallest < 0.0 ? smallest : -double(step);
    // With nothing above 0 the zero line keeps a tenth of the depth above it.
    const double upper = largest > 0.0 ? largest : -0.1 * base;
    const double length = rangeFactor * (upper - base);
    scale.range = {rangeFactor * base, length > 0.0 ? length : 1.0};
    return scale;
}

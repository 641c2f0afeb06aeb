/*
 * Tries steps of 1, 2, 5, 10, 20 and so on times the unit, and labels the multiples of the first
 * that fits. With data from -3 to 12, unit 1 and 8 labels, step 1 needs 16 labels, while step 2
 * gives -2 to 12 in exactly 8.
 */
#include "plot/ValueAxisLabels.h"

#include <cmath>

ValueAxisLabels ValueAxisLabels::make(double dataLow, double dataHigh, double unit, int maxLabels)
{
    ValueAxisLabels labels;
    // Written as a negation so that a NaN unit is refused too.
    if (!(unit > 0) || !std::isfinite(unit) || !std::isfinite(dataLow) || !std::isfinite(dataHigh))
        return labels;
    const bool below = dataLow < 0;
    const bool above = dataHigh > 0;
    static constexpr double Factors[] = {1, 2, 5};
    for (double power = 1; unit * power < 1e300; power *= 10) {
        for (double factor : Factors) {
            const double step = unit * factor * power;
            // Multiples k × step from kLow to kHigh; a side the data reach keeps one at least.
            double kLow = below ? std::ceil(dataLow / step - 1e-9) : 1;
            // Without the tolerance 0.3 / 0.1, just under 3 in floating point, would lose its
            // third label.
            double kHigh = above ? std::floor(dataHigh / step + 1e-9) : -1;
            if (below && kLow > -1)
                kLow = -1;
            if (above && kHigh < 1)
                kHigh = 1;
            if (!below && !above)
                return labels;
            // Zero is labelled where the data cross or reach below it.
            const double count = (above ? kHigh : 0) + (below ? -kLow : 0) + (below ? 1 : 0);
            if (count > maxLabels)
                continue;
            for (double k = below ? kLow : 1; k <= (above ? kHigh : 0); ++k)
                if (k != 0 || below)
                    labels.values << k * step;
            labels.unit = step;
            labels.low = labels.values.first();
            labels.high = labels.values.last();
            return labels;
        }
    }
    // Reached when no step fits, as with maxLabels 0; the result has no labels.
    return labels;
}

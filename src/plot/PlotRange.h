#pragma once

#include <cmath>

// A range on one axis of a plot space: where it starts and how long it is. A length of 0
// (one record) and a negative length (a reversed axis) are both allowed.
struct PlotRange {
    double location = 0.0;
    double length = 0.0;

    double end() const { return location + length; }
    double minLimit() const { return std::fmin(location, end()); }
    double maxLimit() const { return std::fmax(location, end()); }
    bool contains(double value) const { return value >= minLimit() && value <= maxLimit(); }

    // The same midpoint, `factor` times as long.
    PlotRange expandedByFactor(double factor) const
    {
        const double newLength = length * factor;
        return {location - (newLength - length) / 2.0, newLength};
    }
    void expandRangeByFactor(double factor) { *this = expandedByFactor(factor); }

    // Where `value` lies, 0 at the start and 1 at the end; 0.5 for a zero-length range,
    // so that a single value sits in the middle instead of dividing by zero.
    double fractionOf(double value) const
    {
        if (length == 0.0 || !std::isfinite(length))
            return 0.5;
        return (value - location) / length;
    }

    bool operator==(const PlotRange &) const = default;
};

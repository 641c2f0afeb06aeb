#pragma once

#include <QList>

// Where a value axis puts its labels: on the multiples of a round unit (the one asked for,
// else the first of 2, 5, 10, 20, … times it that leaves at most `maxLabels` labels) from
// the lowest to the highest value the chart shows. A chart whose data goes below zero
// labels 0 too, and every side of zero its data reaches carries at least one label: when
// the data stay short of the first multiple on a side, that multiple is labelled all the
// same and `low` or `high` reach out to it, so the chart's range has to take it in.
struct ValueAxisLabels {
    static constexpr int MaxLabels = 8;

    QList<double> values; // ascending
    double unit = 0;      // 0: no labels
    double low = 0;       // the lowest label, or 0
    double high = 0;      // the highest label, or 0

    // `dataLow` and `dataHigh`: the lowest and the highest value to cover (the highest
    // may include a margin above the data); `unit` the smallest step the chart labels.
    static ValueAxisLabels make(double dataLow, double dataHigh, double unit, int maxLabels = MaxLabels);
};

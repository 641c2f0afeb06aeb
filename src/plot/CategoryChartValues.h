#pragma once

#include "model/QLX_CategoryLog.h"

#include <QColor>
#include <QList>

class CategoryChartView;
namespace platform {
class Clock;
}

// Turns a category's history into the small history chart: one entry per log (oldest
// first) dated day 1 of its month at the current time of day, and the chart's whole look.
class CategoryChartValues {
public:
    // `logs` newest first, as the history queries return them. A log without a value, or
    // whose month cannot be made a date, is left out.
    static void setupChart(const QList<QLX_CategoryLogPtr> &logs, CategoryChartView *chartView, const QColor &color);
    static void setupChart(const QList<QLX_CategoryLogPtr> &logs, CategoryChartView *chartView, const QColor &color,
                           const platform::Clock &clock);
};

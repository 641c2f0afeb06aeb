/*
 * Converts a newest-first list of logs into chart entries in ascending time and writes a fixed
 * look into the view's settings. The order at the end matters: the settings are filled in through
 * a reference, setEntries then applies them to the plot together with the new entries, and
 * fitScreen works out the ranges from the entries just set.
 */
#include "plot/CategoryChartValues.h"

#include "platform/Clock.h"
#include "plot/CategoryChartView.h"

#include <QDateTime>
#include <cmath>

void CategoryChartValues::setupChart(const QList<QLX_CategoryLogPtr> &logs, CategoryChartView *chartView,
                                     const QColor &color)
{
    setupChart(logs, chartView, color, platform::Clock::current());
}

void CategoryChartValues::setupChart(const QList<QLX_CategoryLogPtr> &logs, CategoryChartView *chartView,
                                     const QColor &color, const platform::Clock &clock)
{
    if (!chartView)
        return;
    // Every point at the same time of day, so the points of one drawing lie whole calendar
    // months apart.
    const QTime timeOfDay = clock.now().time();
    QList<CategoryChartView::Entry> entries;
    // Walking the list backwards turns newest first into oldest first, so x rises along the line.
    for (auto it = logs.crbegin(); it != logs.crend(); ++it) {
        const QLX_CategoryLogPtr &log = *it;
        if (!log || !log->value() || !std::isfinite(*log->value()) || !log->year() || !log->month())
            continue;
        const double year = *log->year(), month = *log->month();
        if (!std::isfinite(year) || !std::isfinite(month))
            continue;
        // The casts cut fractions off, so a month of 3.9 counts as March; a month of 0 or 13 gives
        // an invalid date and is skipped below.
        const QDate date(int(year), int(month), 1);
        if (!date.isValid())
            continue; // a month that forms no date is left out rather than drawn anywhere
        const QDateTime moment(date, timeOfDay);
        // toSecsSinceEpoch gives whole seconds, so the milliseconds are added back: at
        // 12:00:00.250 the entry gains 0.25.
        entries.append({double(moment.toSecsSinceEpoch()) + timeOfDay.msec() / 1000.0, *log->value(), log});
    }

    CategoryChartView::Settings &s = chartView->settings();
    s.descriptionEnabled = false;
    s.xGranularity = 2592000.0;
    s.xGranularityEnabled = true;
    s.xAxisLineEnabled = false;
    s.xGridLinesEnabled = false;
    s.leftZeroLineEnabled = false;
    s.xLabelsEnabled = false;
    s.leftLabelsEnabled = false;
    s.leftAxisLineEnabled = false;
    s.leftGridLinesEnabled = false;
    s.rightLabelsEnabled = false;
    s.rightAxisLineEnabled = false;
    s.rightGridLinesEnabled = false;
    s.rightAxisEnabled = false;
    s.xLabelCount = 0;
    s.xLabelCountForced = true;
    s.label = QString();
    QColor begin = color;
    begin.setAlphaF(0.3f);
    s.gradientBegin = begin;
    s.gradientEnd = QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.6f);
    s.gradientAngle = -90.0;
    s.fillAlpha = 0.3;
    s.drawFilledEnabled = true;
    // With a radius of 0 applySettings gives the point symbols an empty size, which leaves the
    // line and its fill.
    s.circleRadius = 0.0;
    s.drawValuesEnabled = false;
    s.lineColor = color;
    s.lineWidth = 2.0;
    s.legendEnabled = false;
    s.borderWidth = 0.0;
    s.drawMarkers = false;
    s.drawBordersEnabled = false;
    s.gridBackgroundColor = Qt::white;

    chartView->setEntries(entries);
    chartView->fitScreen();
}

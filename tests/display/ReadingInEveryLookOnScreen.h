#pragma once

#include <QList>
#include <QString>

#include "ContrastProbe.h"

class AppDelegate;
class LineChartViewController;
class QWidget;

// The texts and marks of the dashboard, the line chart, the pie page and the lock that the
// contrast rule is held to in a dark look, as rectangles of the main window: each month
// badge's month and year, the totals line's captions, the line chart's title and axis labels,
// the donuts' labels and the lock's password field with its placeholder.
namespace ReadingInEveryLook {

// The month and year of every record row in sight, and the totals captions.
QList<ContrastProbe::TextArea> dashboardAreas(AppDelegate &delegate, QWidget *window);
// The title and the axis labels of a line chart (the dashboard's or the line chart page's).
QList<ContrastProbe::TextArea> lineChartAreas(LineChartViewController *line, QWidget *window);
// The dashboard's line chart, and the line chart page's once it was shown.
LineChartViewController *dashboardLineChart(AppDelegate &delegate);
LineChartViewController *lineChartPage(AppDelegate &delegate);
// The labels of the dashboard's donut.
QList<ContrastProbe::TextArea> donutAreas(AppDelegate &delegate, QWidget *window);
// Every reading of `areas` on the window's settled picture below the rule; the picture is
// saved as `name`.png in the test output folder.
void expectReadable(QWidget *window, const QList<ContrastProbe::TextArea> &areas, const char *name);

// The dashboard's badges, captions, line chart and donut, then the line chart page's texts
// and its print and copy buttons, each held to the rule; the pictures are saved as
// `prefix`-dashboard-reading.png and `prefix`-line-chart-reading.png.
void expectDashboardAndLineChartReadable(AppDelegate &delegate, QWidget *window, const QString &prefix);
// The lock's field, empty with its placeholder, on the started window's lock view: the
// placeholder on the field and the field on the card around it.
void expectLockFieldReadable(AppDelegate &delegate, QWidget *window, const QString &prefix);

} // namespace ReadingInEveryLook

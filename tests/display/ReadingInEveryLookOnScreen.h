#pragma once

#include <QList>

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

} // namespace ReadingInEveryLook

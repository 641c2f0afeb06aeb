#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// The three panes of the dashboard and the calls the dashboard makes into them. The
// factory of content screens fills this; the dashboard takes the views into its split
// views and the owners (the panes' controllers) as its children.
struct DashboardPanes {
    // Left: the records table.
    QWidget *recordsTable = nullptr;
    // Right, top: the totals panel, told when its pane changed size.
    QWidget *totalsPanel = nullptr;
    std::function<void()> totalsResizedSplit;
    // Right, bottom: the dashboard's own line chart, asked before every layout of the right
    // side to keep its menu button 10 points from its top.
    QWidget *lineChart = nullptr;
    std::function<void()> lineChartWillLayout;
    // Objects that must live as long as the dashboard.
    QList<QObject *> owners;
};

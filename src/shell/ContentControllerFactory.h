#pragma once

#include "shell/ContentScreenController.h"
#include "shell/DashboardPanes.h"
#include "shell/SidebarItem.h"

#include <memory>

class LineChartViewController;
class QObject;

// The one place that says which controller each sidebar entry shows. A screen that has not
// been built yet is a placeholder carrying its name; when a screen arrives, its entry here
// makes its controller (wrapped in a ContentScreenController that maps the shell's two
// hooks onto the screen's own refresh) and nothing else in the shell changes.
class ContentControllerFactory {
public:
    static std::unique_ptr<ContentScreenController> create(SidebarItem item);

    // A line chart whose tag button opens the tag filter (the sidebar page and the
    // dashboard's lower pane are both made here).
    static LineChartViewController *makeLineChart();

    // The dashboard's three panes, with those made ahead by prepareDashboardPane().
    static DashboardPanes dashboardPanes();
    // Makes the next of the dashboard's panes ahead of its showing, one a call, so that
    // building the dashboard never holds the window for long; false once all are made.
    static bool prepareDashboardPane();
    // Deletes the panes made ahead and not used.
    static void dropPreparedDashboardPanes();

    // Readies, in idle turns of the main thread, what the other pages' first showing would
    // otherwise load in the pass that draws them (fonts, glyphs, pictures); `context` ends
    // it when it goes. Once per run; the store should be loaded.
    static void preparePagesWhenIdle(QObject *context);

    // What the comparison screen is given before each showing: the net worth of the
    // store's newest record, or 0.0 when there is no record (or no store loaded).
    static double currentNetWorthForComparison();

private:
    // Makes the first pane `panes` lacks; false when it lacks none.
    static bool makeNextDashboardPane(DashboardPanes &panes);
};

#pragma once

#include "reports/NWPrintViewController.h"

// The chart screens print and copy through the reports' two chart operations, which the
// screens cannot reach themselves (the reports sit above them): the shell hands each screen
// the operations, and the screen shows its print and copy buttons once it has them. The
// screen picks the margins and orientation; a copy needs neither.
struct ChartPrintWiring {
    template <class Chart>
    static void wire(Chart &chart)
    {
        chart.setPrintHandler(&NWPrintViewController::GenericPrint);
        chart.setCopyHandler([](GraphHostView *view, int, int, int, int, bool) {
            NWPrintViewController::GenericChartToClipboard(view);
        });
    }
    template <class Chart>
    static Chart *wired(Chart *chart)
    {
        wire(*chart);
        return chart;
    }
};

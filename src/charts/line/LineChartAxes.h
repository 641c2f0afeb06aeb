#pragma once

class Graph;

// The look of the net-worth history's axes, shared by the line chart and the printable
// summary: a grey x axis line with short ticks below it, and a y axis without a line whose
// labels stand over faint grid lines 50 points in from the left. Text styles and colours
// that follow the appearance are the caller's.
struct LineChartAxes {
    static void applyLines(Graph &graph);
};

#pragma once

#include <QColor>

class Graph;

// The look the annual and the statistics bar charts share: grey axes with ticks below the
// bars, grid lines across, light labels (lighter on a dark window), the blue bars with
// their outline, and the orange of a projection or of the user's own bar.
namespace BarChartStyle {

QColor rgba(double r, double g, double b, double a);
// Axis lines, ticks, grid and label styles; labels sit left of the y axis, which is pinned
// to the plot area's left edge. Called again when the palette changes.
void applyAxes(Graph &graph);
// The plot-area frame: clear, no border, `bottom` points below the plot area for labels,
// `left` for the y labels.
void applyFrame(Graph &graph, double left, double bottom);
QColor barLine();
QColor barFill();
QColor orange(double alpha);

} // namespace BarChartStyle

/*
 * Writes fixed line widths, colours, tick lengths and offsets into the two axes of a graph the
 * caller owns. Earlier values of these fields are overwritten, while the axis fields not named
 * here keep what the caller gave them.
 */
#include "charts/line/LineChartAxes.h"

#include "charts/line/LineChartColors.h"
#include "plot/Graph.h"

void LineChartAxes::applyLines(Graph &graph)
{
    using LineChartColors::rgba;
    Axis &x = graph.xAxis();
    x.titleOffset = 14.0;
    x.axisLineStyle = {1.0, rgba(0.5, 0.5, 0.5, 0.5), {}};
    x.majorTickLineStyle = {1.0, rgba(0.5, 0.5, 0.5, 0.5), {}};
    x.majorTickLength = 4.0;
    x.tickDirection = Axis::TickDirection::Negative;
    Axis &y = graph.yAxis();
    y.titleOffset = -10.0;
    y.axisLineStyle = {0.0, Qt::transparent, {}};
    y.majorGridLineStyle = {1.0, rgba(0.5, 0.5, 0.5, 0.2), {}};
    y.majorTickLineStyle = {0.0, Qt::transparent, {}};
    y.majorTickLength = 1.0;
    y.tickDirection = Axis::TickDirection::Positive;
    y.labelShadowOffset = QPointF(1.0, -1.0);
    y.pinnedLowerOffset = 50.0; // labels stay 50 points in from the left whatever is shown
}

#include "charts/pie/BarChartStyle.h"

#include "plot/Graph.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <algorithm>

namespace BarChartStyle {

QColor rgba(double r, double g, double b, double a)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

namespace {
TextStyle text(double size, double alpha)
{
    TextStyle style;
    style.fontSize = size;
    // The secondary label colour of either appearance; on a dark window nearly opaque, so
    // that the labels stand well clear of the panels' lighter grounds too.
    style.color = WindowAppearance::isDark(QApplication::palette())
                      ? rgba(0.92, 0.92, 0.96, std::min(1.0, 0.9 * alpha / 0.7))
                      : rgba(0.1, 0.1, 0.1, alpha);
    return style;
}
} // namespace

void applyAxes(Graph &graph)
{
    const bool dark = WindowAppearance::isDark(QApplication::palette());
    Axis &x = graph.xAxis();
    x.titleTextStyle = text(14.0, 0.85);
    x.titleOffset = 14.0;
    x.axisLineStyle = {1.0, rgba(0.5, 0.5, 0.5, 0.5), {}};
    x.labelTextStyle = text(11.0, 0.7);
    x.majorTickLineStyle = {1.0, rgba(0.5, 0.5, 0.5, 0.5), {}};
    x.majorTickLength = 4.0;
    x.tickDirection = Axis::TickDirection::Negative;
    // Every year stays: on a narrow chart (small paper) the labels step down to a readable
    // floor, then slide aside, rather than drop out.
    x.labelsShrinkToFit = true;

    // A chart's own title reads like its axes in either appearance.
    graph.titleTextStyle.color = text(14.0, 0.85).color;

    Axis &y = graph.yAxis();
    y.title.clear();
    y.titleTextStyle = x.titleTextStyle;
    y.titleOffset = -10.0;
    y.axisLineStyle = {0.0, Qt::transparent, {}};
    y.majorGridLineStyle = {1.0, rgba(0.5, 0.5, 0.5, 0.2), {}};
    y.labelTextStyle = text(11.0, 0.7);
    y.labelShadowOffset = QPointF(1.0, -1.0);
    y.labelShadowColor = dark ? QColor(0, 0, 0, 64) : QColor(255, 255, 255, 64);
    y.majorTickLineStyle = {0.0, Qt::transparent, {}};
    y.majorTickLength = 1.0;
    y.tickDirection = Axis::TickDirection::Positive;
    y.pinnedLowerOffset = 0.0;
}

void applyFrame(Graph &graph, double left, double bottom)
{
    graph.plotAreaFill = Fill{};
    graph.plotAreaBorder = {0.0, Qt::transparent, {}};
    graph.plotAreaFramePaddings = QMarginsF(left, 0.0, 0.0, bottom);
}

QColor barLine()
{
    return rgba(0.28, 0.66, 0.99, 0.5);
}

QColor barFill()
{
    return rgba(0.35, 0.81, 0.99, 0.6);
}

QColor orange(double alpha)
{
    return rgba(1.0, 0.645, 0.082, alpha);
}

} // namespace BarChartStyle

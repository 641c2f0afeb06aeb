#pragma once

#include "plot/PlotRange.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <optional>

class Plot;

// The data window of a graph: the visible x and y ranges, the global ranges a pan may not
// leave, and the mapping between plot points (data units) and the plot area. Plot-area
// points are y-up, origin at the plot area's bottom-left; the host converts them to its
// widgets once.
class PlotSpace {
public:
    using DisplaceCallback = std::function<QPointF(const QPointF &displacement)>;

    const PlotRange &xRange() const { return m_x; }
    const PlotRange &yRange() const { return m_y; }
    void setXRange(const PlotRange &r) { m_x = r; }
    void setYRange(const PlotRange &r) { m_y = r; }
    const std::optional<PlotRange> &globalXRange() const { return m_globalX; }
    const std::optional<PlotRange> &globalYRange() const { return m_globalY; }
    void setGlobalXRange(std::optional<PlotRange> r) { m_globalX = r; }
    void setGlobalYRange(std::optional<PlotRange> r) { m_globalY = r; }

    // Ranges that hold every value of the plots (their loaded data); a range with no
    // value is left as it was.
    void scaleToFitPlots(const QList<const Plot *> &plots);

    bool allowsUserInteraction() const { return m_interaction; }
    void setAllowsUserInteraction(bool on) { m_interaction = on; }
    // Asked before a horizontal drag moves the x range: receives the drag in plot-area
    // points (y-up) and answers the displacement to apply, in x units and y units.
    void setWillDisplaceBy(DisplaceCallback callback) { m_willDisplace = std::move(callback); }
    // Applies a drag of `points` (plot-area points, y-up) over a plot area of `area`:
    // through the callback when one is set, else moving the x range by that many points;
    // the x range then stays inside the global x range.
    void displaceBy(const QPointF &points, const QSizeF &area);

    QPointF plotAreaPointOfPlotPoint(double x, double y, const QSizeF &area) const;
    QPointF plotPointOfPlotAreaPoint(const QPointF &point, const QSizeF &area) const;

private:
    PlotRange m_x{0.0, 1.0};
    PlotRange m_y{0.0, 1.0};
    std::optional<PlotRange> m_globalX;
    std::optional<PlotRange> m_globalY;
    bool m_interaction = false;
    DisplaceCallback m_willDisplace;
};

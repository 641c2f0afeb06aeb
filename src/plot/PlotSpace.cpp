/*
 * Fits and drags the visible ranges, through which the two mappings turn data units into plot-area
 * points and back.
 */
#include "plot/PlotSpace.h"

#include "plot/Plot.h"

#include <cmath>

void PlotSpace::scaleToFitPlots(const QList<const Plot *> &plots)
{
    std::optional<std::pair<double, double>> x, y;
    auto merge = [](std::optional<std::pair<double, double>> &into, const std::optional<std::pair<double, double>> &e) {
        if (!e)
            return;
        if (!into)
            into = e;
        else
            into = std::pair{std::fmin(into->first, e->first), std::fmax(into->second, e->second)};
    };
    for (const Plot *plot : plots) {
        if (!plot)
            continue;
        merge(x, plot->xExtent());
        merge(y, plot->yExtent());
    }
    // A single value gives length 0, which fractionOf() puts in the middle of the area.
    if (x)
        m_x = {x->first, x->second - x->first};
    if (y)
        m_y = {y->first, y->second - y->first};
}

void PlotSpace::displaceBy(const QPointF &points, const QSizeF &area)
{
    double dx = 0.0;
    if (m_willDisplace) {
        dx = m_willDisplace(points).x();
    } else if (area.width() > 0.0) {
        dx = points.x() * m_x.length / area.width();
    }
    if (!std::isfinite(dx))
        return;
    // A drag to the right shows smaller x: 50 points over a width of 200 with length 12 make dx 3,
    // so a start of 10 becomes 7. With a global range from 8, it is then set back to 8.
    m_x.location -= dx;
    if (m_globalX) {
        const PlotRange &g = *m_globalX;
        // A window at least as long as the global range has no room to move in it, so it becomes
        // that range.
        if (std::fabs(m_x.length) >= std::fabs(g.length)) {
            m_x = g;
        } else {
            if (m_x.location < g.minLimit())
                m_x.location = g.minLimit();
            if (m_x.end() > g.maxLimit())
                m_x.location = g.maxLimit() - m_x.length;
        }
    }
}

QPointF PlotSpace::plotAreaPointOfPlotPoint(double x, double y, const QSizeF &area) const
{
    return {m_x.fractionOf(x) * area.width(), m_y.fractionOf(y) * area.height()};
}

QPointF PlotSpace::plotPointOfPlotAreaPoint(const QPointF &point, const QSizeF &area) const
{
    // An area without extent answers the middle of the range instead of dividing by zero.
    const double fx = area.width() > 0.0 ? point.x() / area.width() : 0.5;
    const double fy = area.height() > 0.0 ? point.y() / area.height() : 0.5;
    return {m_x.location + fx * m_x.length, m_y.location + fy * m_y.length};
}

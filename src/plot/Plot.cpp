/*
 * Keeps the data source, the numbers last read from it and the link to the graph that redraws the
 * plot. Numbers pass from the source's callbacks through number() into m_x and m_y on
 * reloadData(), and the lookups and extents read those lists alone. A new source therefore shows
 * nothing until reloadData() runs.
 */
#include "plot/Plot.h"

#include "plot/Graph.h"
#include "plot/PlotSpace.h"

#include <cmath>

QPointF PlotDrawContext::plotAreaPoint(double x, double y) const
{
    return space->plotAreaPointOfPlotPoint(x, y, area);
}

Plot::Plot(QString identifier)
    : m_identifier(std::move(identifier))
{
}

Plot::~Plot() = default;

void Plot::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    setNeedsDisplay();
}

void Plot::setOpacity(double opacity)
{
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    setNeedsDisplay();
}

void Plot::setDataSource(CountSource count, NumberSource number)
{
    m_count = std::move(count);
    m_number = std::move(number);
}

std::optional<double> Plot::number(int field, int index) const
{
    if (!m_number)
        return std::nullopt;
    std::optional<double> value = m_number(field, index);
    if (value && !std::isfinite(*value))
        return std::nullopt; // a value that is not a number draws nothing
    return value;
}

// Overwrites each entry, so no former value survives a reload. A missing source or a negative
// count empties both lists, and both get the same length because recordCount() looks at m_x alone.
void Plot::reloadData()
{
    const int count = m_count ? std::max(0, m_count()) : 0;
    m_x.resize(count);
    m_y.resize(count);
    for (int i = 0; i < count; ++i) {
        m_x[i] = number(FieldX, i);
        m_y[i] = number(FieldY, i);
    }
    setNeedsDisplay();
}

// None stands for a gap and for an index outside the loaded records alike.
std::optional<double> Plot::xAt(int index) const
{
    return index >= 0 && index < m_x.size() ? m_x[index] : std::nullopt;
}

std::optional<double> Plot::yAt(int index) const
{
    return index >= 0 && index < m_y.size() ? m_y[index] : std::nullopt;
}

// Gaps are skipped: 3, none, -1 starts as (3, 3) and ends as (-1, 3). Gaps alone give none.
static std::optional<std::pair<double, double>> extentOf(const QList<std::optional<double>> &values)
{
    std::optional<std::pair<double, double>> e;
    for (const std::optional<double> &v : values) {
        if (!v)
            continue;
        if (!e)
            e = std::pair{*v, *v};
        else
            e = std::pair{std::fmin(e->first, *v), std::fmax(e->second, *v)};
    }
    return e;
}

std::optional<std::pair<double, double>> Plot::xExtent() const
{
    return extentOf(m_x);
}

std::optional<std::pair<double, double>> Plot::yExtent() const
{
    return extentOf(m_y);
}

std::optional<int> Plot::hitTest(const QPointF &, const PlotDrawContext &) const
{
    return std::nullopt;
}

void Plot::setNeedsDisplay() const
{
    if (m_graph)
        m_graph->setNeedsDisplay();
}

QList<Plot::Text> Plot::drawnTexts(const PlotDrawContext &) const
{
    return {};
}

/*
 * Draws one category's entries as a line over a gradient, with both axes hidden. The plot pulls
 * its numbers through a data source that reads m_entries and multiplies y by m_phaseY, so
 * setEntries and animateY both reload the graph after changing them. Settings reach the plot
 * through applySettings, run by the constructor and by setEntries; writing to settings() alone
 * does not restyle it. fitScreen takes the ranges from the full values, not the animated ones, so
 * a growing line moves within a fixed frame.
 */
#include "plot/CategoryChartView.h"

#include "plot/PlotAnimation.h"
#include "plot/ScatterPlot.h"

#include <cmath>

CategoryChartView::CategoryChartView(QWidget *parent)
    : GraphHostView(parent)
{
    Graph &g = graph();
    g.paddings = QMarginsF(2, 4, 2, 2);
    g.xAxis().hidden = true;
    g.yAxis().hidden = true;
    // The graph takes ownership through the unique_ptr; m_line is a borrowed pointer for later
    // styling.
    m_line = g.addPlot(std::make_unique<ScatterPlot>(QStringLiteral("history")));
    m_line->setDataSource([this] { return int(m_entries.size()); },
                          [this](int field, int index) -> std::optional<double> {
                              if (index < 0 || index >= m_entries.size())
                                  return std::nullopt;
                              return field == Plot::FieldX ? m_entries[index].x : m_entries[index].y * m_phaseY;
                          });
    m_line->setPlotSymbolMarginForHitDetection(10.0);
    m_line->setSymbolWasSelected([this](int index) {
        if (m_selected && index >= 0 && index < m_entries.size())
            m_selected(m_entries[index], viewPointOfEntry(index));
    });
    applySettings();
}

void CategoryChartView::setEntries(QList<Entry> entries)
{
    m_entries = std::move(entries);
    applySettings();
    graph().reloadData();
}

void CategoryChartView::applySettings()
{
    const Settings &s = m_settings;
    m_line->setDataLineStyle({s.lineWidth, s.lineColor.isValid() ? s.lineColor : QColor(Qt::black), {}});
    if (s.drawFilledEnabled && s.gradientBegin.isValid())
        m_line->setAreaFill(Fill::fromGradient(s.gradientBegin, s.gradientEnd, s.gradientAngle));
    else
        m_line->setAreaFill(Fill{});
    // Starting from the plot's present symbol carries over whatever is not set here.
    PlotSymbol symbol = m_line->plotSymbol();
    symbol.size = QSizeF(2 * s.circleRadius, 2 * s.circleRadius);
    symbol.fill = Fill::fromColor(s.lineColor);
    symbol.lineStyle = {0.0, Qt::transparent, {}};
    m_line->setPlotSymbol(symbol);
    graph().plotAreaFill = s.drawGridBackgroundEnabled && s.gridBackgroundColor.isValid()
                               ? Fill::fromColor(s.gridBackgroundColor)
                               : Fill{};
    graph().plotAreaBorder = s.drawBordersEnabled ? LineStyle{s.borderWidth, Qt::gray, {}} : LineStyle{0.0, Qt::transparent, {}};
}

void CategoryChartView::fitScreen()
{
    PlotSpace &space = graph().plotSpace();
    // Without entries there is no first() to start from, so both ranges fall back to 0 to 1.
    if (m_entries.isEmpty()) {
        space.setXRange({0.0, 1.0});
        space.setYRange({0.0, 1.0});
        graph().setNeedsDisplay();
        return;
    }
    // Starting y at 0 keeps zero in range: values 20 and 50 give 0 to 50, values -10 and -5 give
    // -10 to 0.
    double minX = m_entries.first().x, maxX = minX, minY = 0.0, maxY = 0.0;
    for (const Entry &e : m_entries) {
        minX = std::fmin(minX, e.x);
        maxX = std::fmax(maxX, e.x);
        minY = std::fmin(minY, e.y);
        maxY = std::fmax(maxY, e.y);
    }
    // Equal ends mean that every value is 0; a height of 1 avoids an empty range.
    if (maxY == minY)
        maxY = minY + 1.0;
    // A little room at the top so the line never runs along the edge.
    space.setXRange({minX, maxX - minX});
    // The second number is a length, not an upper end: for 0 to 50 it is 54.
    space.setYRange({minY, (maxY - minY) * 1.08});
    graph().setNeedsDisplay();
}

void CategoryChartView::animateY(int durationMs, QEasingCurve curve)
{
    PlotAnimation::animate(this, 0.0, 1.0, durationMs, [this](double phase) {
        m_phaseY = phase;
        graph().reloadData();
    }, curve);
}

// Applies the phase as the data source does, so a value of 50 at phase 0.5 is located at 25, where
// the line is drawn. An index out of range gives (0, 0).
QPointF CategoryChartView::viewPointOfEntry(int index) const
{
    if (index < 0 || index >= m_entries.size())
        return {};
    return viewPointOfPlotPoint(m_entries[index].x, m_entries[index].y * m_phaseY);
}

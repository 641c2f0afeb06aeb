#include "plot/ScatterPlot.h"

#include "plot/PlotPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

void ScatterPlot::setDataLineStyle(const LineStyle &style)
{
    m_line = style;
    setNeedsDisplay();
}

void ScatterPlot::setAreaFill(const Fill &fill)
{
    m_areaFill = fill;
    setNeedsDisplay();
}

void ScatterPlot::setAreaBaseValue(double value)
{
    m_areaBase = value;
    setNeedsDisplay();
}

void ScatterPlot::setPlotSymbol(const PlotSymbol &symbol)
{
    m_symbol = symbol;
    setNeedsDisplay();
}

PlotSymbol ScatterPlot::symbolAt(int index) const
{
    if (m_symbolSource)
        if (std::optional<PlotSymbol> own = m_symbolSource(index))
            return *own;
    return m_symbol;
}

void ScatterPlot::draw(QPainter &painter, const PlotDrawContext &context) const
{
    // Runs of consecutive points; a record without a number ends a run.
    QList<QList<QPointF>> runs(1);
    for (int i = 0; i < recordCount(); ++i) {
        if (!m_x[i] || !m_y[i]) {
            if (!runs.last().isEmpty())
                runs.append(QList<QPointF>());
            continue;
        }
        runs.last().append(context.devicePoint(*m_x[i], *m_y[i]));
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_areaFill.isNone()) {
        const double baseY = context.devicePoint(0.0, m_areaBase).y();
        QPainterPath area;
        for (const QList<QPointF> &run : runs) {
            if (run.size() < 2)
                continue;
            QPolygonF polygon(run);
            polygon << QPointF(run.last().x(), baseY) << QPointF(run.first().x(), baseY);
            area.addPolygon(polygon);
            area.closeSubpath();
        }
        if (!area.isEmpty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(PlotPainting::brush(m_areaFill, area.boundingRect()));
            painter.drawPath(area);
        }
    }
    if (m_line.isVisible()) {
        QPainterPath line;
        for (const QList<QPointF> &run : runs) {
            if (run.size() < 2)
                continue;
            line.addPolygon(QPolygonF(run));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(PlotPainting::pen(m_line));
        painter.drawPath(line);
    }
    for (int i = 0; i < recordCount(); ++i) {
        if (!m_x[i] || !m_y[i])
            continue;
        const PlotSymbol symbol = symbolAt(i);
        if (!symbol.isVisible())
            continue;
        const QPointF centre = context.devicePoint(*m_x[i], *m_y[i]);
        const QRectF box(centre.x() - symbol.size.width() / 2, centre.y() - symbol.size.height() / 2,
                         symbol.size.width(), symbol.size.height());
        painter.setPen(PlotPainting::pen(symbol.lineStyle));
        painter.setBrush(PlotPainting::brush(symbol.fill, box));
        painter.drawEllipse(box);
    }
    painter.restore();
}

std::optional<int> ScatterPlot::hitTest(const QPointF &plotAreaPoint, const PlotDrawContext &context) const
{
    std::optional<int> nearest;
    double nearestDistance = 0.0;
    for (int i = 0; i < recordCount(); ++i) {
        if (!m_x[i] || !m_y[i])
            continue;
        const QPointF p = context.plotAreaPoint(*m_x[i], *m_y[i]);
        const double d = std::hypot(p.x() - plotAreaPoint.x(), p.y() - plotAreaPoint.y());
        if (d <= m_hitMargin + 1e-9 && (!nearest || d < nearestDistance)) {
            nearest = i;
            nearestDistance = d;
        }
    }
    return nearest;
}

/*
 * Draws a series as one polyline per unbroken run of points, with an optional fill towards a base
 * value and a symbol per record, and finds the record nearest to a click. Drawing first splits the
 * records into runs of device points, then thins each run that is denser than the pixels. The fill
 * goes down first, the line over it and the symbols on top. Setters that change the look ask for a
 * repaint. Symbols and hit testing go through the records themselves, so thinning never changes an
 * index.
 */
#include "plot/ScatterPlot.h"

#include "plot/PlotPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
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
    // The source is optional, and calling an empty std::function would throw.
    if (m_symbolSource)
        if (std::optional<PlotSymbol> own = m_symbolSource(index))
            return *own;
    return m_symbol;
}

QList<QPointF> ScatterPlot::shapingPoints(const QList<QPointF> &run, const QTransform &toDevice)
{
    // Besides sparing short runs, this keeps first() and last() below from being called on an
    // empty list.
    if (run.size() < 3)
        return run;
    const auto column = [&toDevice](const QPointF &point) { return std::floor(toDevice.map(point).x()); };
    // 300 points from column 10 to column 109 span 100 columns, so they are thinned; 100 points or
    // fewer would be returned whole.
    if (double(run.size()) <= std::fabs(column(run.last()) - column(run.first())) + 1.0)
        return run;
    QList<QPointF> kept;
    kept.reserve(run.size());
    qsizetype start = 0;
    while (start < run.size()) {
        const double here = column(run[start]);
        qsizetype end = start + 1, top = start, bottom = start;
        for (; end < run.size() && column(run[end]) == here; ++end) {
            // Smaller y is higher on screen. The strict comparisons keep the earliest point among
            // equals.
            if (run[end].y() < run[top].y())
                top = end;
            if (run[end].y() > run[bottom].y())
                bottom = end;
        }
        // The picks are in index order, so equal ones are neighbours and comparing with the
        // previous pick drops duplicates. A column holding points 4 to 9 with its top at 7 and
        // bottom at 5 keeps 4, 5, 7 and 9.
        const qsizetype picks[] = {start, std::min(top, bottom), std::max(top, bottom), end - 1};
        qsizetype last = -1;
        for (qsizetype pick : picks) {
            if (pick != last)
                kept.append(run[pick]);
            last = pick;
        }
        start = end;
    }
    return kept;
}

void ScatterPlot::draw(QPainter &painter, const PlotDrawContext &context) const
{
    // Runs of consecutive points; a record without a number ends a run.
    QList<QList<QPointF>> runs(1);
    for (int i = 0; i < recordCount(); ++i) {
        if (!m_x[i] || !m_y[i]) {
            // Several gaps in a row open only one new run; a gap at the end leaves an empty last
            // run, which the steps below tolerate.
            if (!runs.last().isEmpty())
                runs.append(QList<QPointF>());
            continue;
        }
        runs.last().append(context.devicePoint(*m_x[i], *m_y[i]));
    }
    // A run denser than the pixels (decades of months across a small chart) is drawn through
    // the points that shape it, joined without rounding: the joins of segments shorter than
    // a pixel are hidden under the line, and rounding each of thousands of them cost the
    // main thread a frame.
    bool dense = false;
    for (QList<QPointF> &run : runs) {
        const qsizetype count = run.size();
        run = shapingPoints(run, painter.deviceTransform());
        dense = dense || run.size() < count;
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_areaFill.isNone()) {
        // Only the y of this point is used.
        const double baseY = context.devicePoint(0.0, m_areaBase).y();
        QPainterPath area;
        for (const QList<QPointF> &run : runs) {
            if (run.size() < 2)
                continue;
            QPolygonF polygon(run);
            // The outline returns along the base, from below the last point to below the first.
            polygon << QPointF(run.last().x(), baseY) << QPointF(run.first().x(), baseY);
            area.addPolygon(polygon);
            area.closeSubpath();
        }
        if (!area.isEmpty()) {
            painter.setPen(Qt::NoPen);
            // One brush covers the bounds of all runs together, not one per run.
            painter.setBrush(PlotPainting::brush(m_areaFill, area.boundingRect()));
            painter.drawPath(area);
        }
    }
    if (m_line.isVisible()) {
        painter.setBrush(Qt::NoBrush);
        QPen pen = PlotPainting::pen(m_line);
        if (dense)
            pen.setJoinStyle(Qt::BevelJoin);
        painter.setPen(pen);
        PlotPainting::drawPolylines(painter, runs);
    }
    // Goes through the records rather than the thinned runs, so no symbol is lost and symbolAt
    // gets the record's own index.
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
        // The small tolerance absorbs rounding at the edge of the margin. On equal distances the
        // earlier record stays.
        if (d <= m_hitMargin + 1e-9 && (!nearest || d < nearestDistance)) {
            nearest = i;
            nearestDistance = d;
        }
    }
    return nearest;
}

#include "plot/BarPlot.h"

#include "plot/OpaqueBarLayer.h"
#include "plot/PlotPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

void BarPlot::setBarWidth(double width)
{
    m_barWidth = width;
    setNeedsDisplay();
}

void BarPlot::setBarCornerRadius(double radius)
{
    m_cornerRadius = radius;
    setNeedsDisplay();
}

void BarPlot::setBaseValue(double value)
{
    m_baseValue = value;
    setNeedsDisplay();
}

void BarPlot::setBarBasesVary(bool vary)
{
    m_basesVary = vary;
    setNeedsDisplay();
}

void BarPlot::setFill(const Fill &fill)
{
    m_fill = fill;
    setNeedsDisplay();
}

void BarPlot::setLineStyle(const LineStyle &style)
{
    m_line = style;
    setNeedsDisplay();
}

void BarPlot::reloadData()
{
    Plot::reloadData();
    m_base.resize(m_x.size());
    for (int i = 0; i < m_base.size(); ++i)
        m_base[i] = m_basesVary ? number(FieldBase, i) : std::optional<double>(m_baseValue);
}

std::optional<double> BarPlot::baseAt(int index) const
{
    if (!m_basesVary)
        return m_baseValue;
    return index >= 0 && index < m_base.size() ? m_base[index] : std::nullopt;
}

std::optional<QRectF> BarPlot::barRect(int index, const PlotDrawContext &context) const
{
    const std::optional<double> x = xAt(index), y = yAt(index), base = baseAt(index);
    if (!x || !y || !base)
        return std::nullopt;
    const QPointF a = context.plotAreaPoint(*x - m_barWidth / 2.0, *base);
    const QPointF b = context.plotAreaPoint(*x + m_barWidth / 2.0, *y);
    return QRectF(a, b).normalized();
}

QRectF BarPlot::deviceRect(const QRectF &r, const PlotDrawContext &context) const
{
    return QRectF(context.device(r.topLeft()), context.device(r.bottomRight())).normalized();
}

std::optional<std::pair<double, double>> BarPlot::xExtent() const
{
    std::optional<std::pair<double, double>> e = Plot::xExtent();
    if (e)
        e = std::pair{e->first - m_barWidth / 2.0, e->second + m_barWidth / 2.0};
    return e;
}

std::optional<std::pair<double, double>> BarPlot::yExtent() const
{
    std::optional<std::pair<double, double>> e = Plot::yExtent();
    for (int i = 0; i < recordCount(); ++i) {
        const std::optional<double> base = baseAt(i);
        if (!base || !m_y[i])
            continue;
        e = e ? std::pair{std::fmin(e->first, *base), std::fmax(e->second, *base)} : std::pair{*base, *base};
    }
    return e;
}

void BarPlot::draw(QPainter &painter, const PlotDrawContext &context) const
{
    painter.save();
    // Bars sharing the plot's fill and outline are drawn together, opaque in a layer that is
    // composited at their colours' alpha (see OpaqueBarLayer). Narrow bars (a few points, as
    // in a chart of hundreds of months) are pixel-aligned rectangles without antialiasing or
    // rounding.
    QList<QRectF> shared;
    // The outlines of bars with a style of their own, by pen.
    QList<std::pair<QPen, QList<QRectF>>> ownOutlines;
    double narrowest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < recordCount(); ++i) {
        const std::optional<QRectF> r = barRect(i, context);
        if (!r)
            continue;
        const QRectF rect = deviceRect(*r, context);
        const std::optional<Fill> ownFill = m_fillSource ? m_fillSource(i) : std::nullopt;
        const std::optional<LineStyle> ownLine = m_lineSource ? m_lineSource(i) : std::nullopt;
        if (!ownFill && !ownLine) {
            shared << rect;
            narrowest = std::min(narrowest, rect.width());
            continue;
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(PlotPainting::brush(ownFill.value_or(m_fill), rect, painter));
        const LineStyle line = ownLine.value_or(m_line);
        if (line.isVisible() && line.dashPattern.isEmpty()) {
            // A plain outline is drawn with the others of its style, as the shared bars' are.
            painter.setPen(Qt::NoPen);
            const QPen pen = PlotPainting::pen(line);
            auto group = std::find_if(ownOutlines.begin(), ownOutlines.end(),
                                      [&pen](const std::pair<QPen, QList<QRectF>> &g) { return g.first == pen; });
            if (group == ownOutlines.end())
                group = ownOutlines.insert(ownOutlines.end(), {pen, {}});
            group->second << rect;
        } else {
            painter.setPen(PlotPainting::pen(line));
        }
        painter.drawRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    }
    for (const auto &[pen, rects] : ownOutlines) {
        if (OpaqueBarLayer::drawRounded(painter, rects, m_cornerRadius, Qt::transparent, pen))
            continue;
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        for (const QRectF &rect : rects)
            painter.drawRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    }
    if (!shared.isEmpty()) {
        QRectF bounds;
        for (const QRectF &r : shared)
            bounds |= r;
        painter.setBrush(PlotPainting::brush(m_fill, bounds));
        painter.setPen(PlotPainting::pen(m_line));
        const bool plainColours = m_fill.kind == Fill::Kind::Color && m_line.dashPattern.isEmpty();
        // Narrow bars show neither their rounding nor their antialiasing.
        const bool narrow = narrowest < 4.0 * std::max(m_cornerRadius, 1.0);
        const bool drawn =
            plainColours &&
            (narrow ? OpaqueBarLayer::draw(painter, shared, m_fill.color,
                                           m_line.isVisible() ? m_line.color : QColor(Qt::transparent), m_line.width)
                    : OpaqueBarLayer::drawRounded(painter, shared, m_cornerRadius, m_fill.color, PlotPainting::pen(m_line)));
        if (!drawn) {
            // One path for all of them, so that translucent bars that touch blend once.
            QPainterPath bars;
            bars.setFillRule(Qt::WindingFill);
            for (const QRectF &r : shared)
                bars.addRoundedRect(r, m_cornerRadius, m_cornerRadius);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.drawPath(bars);
        }
    }
    painter.restore();
}

std::optional<int> BarPlot::hitTest(const QPointF &plotAreaPoint, const PlotDrawContext &context) const
{
    for (int i = recordCount() - 1; i >= 0; --i) {
        const std::optional<QRectF> r = barRect(i, context);
        // A bar of zero height still takes a click on its line.
        if (r && r->adjusted(0, -0.5, 0, 0.5).contains(plotAreaPoint))
            return i;
    }
    return std::nullopt;
}

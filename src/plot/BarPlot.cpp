#include "plot/BarPlot.h"

#include "plot/OpaqueBarLayer.h"
#include "plot/PlotPainting.h"

#include <QHash>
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
    // The outlines of bars with a style of their own, by pen; their fills by colour, and by
    // tile (their own fills, like the shared ones, are not blended by the engine's thread pool).
    QList<std::pair<QPen, QList<QRectF>>> ownOutlines;
    QList<std::pair<QColor, QList<QRectF>>> ownColours;
    QList<std::pair<qint64, QList<QRectF>>> ownTiles;
    const auto addTo = [](auto &groups, const auto &key, const QRectF &rect) {
        auto group = std::find_if(groups.begin(), groups.end(), [&key](const auto &g) { return g.first == key; });
        if (group == groups.end())
            group = groups.insert(groups.end(), {key, {}});
        group->second << rect;
    };
    // The tile each fill's image is laid with on this painter, made once a paint.
    QHash<qint64, std::optional<QImage>> tiles;
    const auto tileOf = [&tiles, &painter](const Fill &fill) -> const std::optional<QImage> & {
        auto it = tiles.constFind(fill.image.cacheKey());
        if (it == tiles.cend())
            it = tiles.insert(fill.image.cacheKey(), PlotPainting::deviceTile(fill, painter));
        return *it;
    };
    // Bars drawn one by one, antialiased: those whose outline is dashed, and a group whose
    // layers the painter cannot take (a printer, a painter that turns).
    const auto drawEach = [&painter, this](const QList<QRectF> &rects, const QBrush &brush, const QPen &pen) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setBrush(brush);
        painter.setPen(pen);
        for (const QRectF &rect : rects)
            painter.drawRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    };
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
        const Fill fill = ownFill.value_or(m_fill);
        const LineStyle line = ownLine.value_or(m_line);
        const bool plainLine = !line.isVisible() || line.dashPattern.isEmpty();
        if (plainLine) {
            // A plain outline is drawn with the others of its style, as the shared bars' are,
            // and the fill with the others of its colour or tile.
            if (line.isVisible())
                addTo(ownOutlines, PlotPainting::pen(line), rect);
            if (fill.kind == Fill::Kind::Color) {
                if (fill.color.alpha() > 0)
                    addTo(ownColours, fill.color, rect);
                continue;
            }
            if (tileOf(fill)) {
                addTo(ownTiles, fill.image.cacheKey(), rect);
                continue;
            }
        }
        drawEach({rect}, PlotPainting::brush(fill, rect, painter), plainLine ? QPen(Qt::NoPen) : PlotPainting::pen(line));
    }
    for (const auto &[colour, rects] : ownColours) {
        if (!OpaqueBarLayer::drawRounded(painter, rects, m_cornerRadius, colour, Qt::NoPen))
            drawEach(rects, colour, Qt::NoPen);
    }
    for (const auto &[key, rects] : ownTiles) {
        const QImage tile = *tiles.value(key);
        if (!OpaqueBarLayer::drawRoundedTiled(painter, rects, m_cornerRadius, tile))
            drawEach(rects, PlotPainting::deviceTileBrush(tile, painter), Qt::NoPen);
    }
    for (const auto &[pen, rects] : ownOutlines) {
        if (!OpaqueBarLayer::drawRounded(painter, rects, m_cornerRadius, Qt::transparent, pen))
            drawEach(rects, Qt::NoBrush, pen);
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

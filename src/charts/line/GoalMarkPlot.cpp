/*
 * Paints a line along the top of the plot area, with an arrow and the goal's amount at its right
 * end, while the goal lies above the y range. draw() and drawnTexts() share marks(), shownText()
 * and textRect(), so the text reported is the text painted, in the same place and font. Nothing is
 * kept between calls: the fit is worked out again from the area's width.
 */
#include "charts/line/GoalMarkPlot.h"

#include "plot/PlotPainting.h"
#include "plot/PlotSpace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr double MarkInset = 4;   // from the plot area's top and right edges
constexpr double ArrowSize = 7;
} // namespace

bool GoalMarkPlot::marks(double top) const
{
    // An unset source and a source that returns nothing both mean no mark. A goal exactly at the
    // top is not marked either.
    const std::optional<double> goal = m_goal ? m_goal() : std::nullopt;
    return goal && *goal > top && !m_text.isEmpty();
}

FittedFigure::Shown GoalMarkPlot::shownText(const QSizeF &area) const
{
    // Room for the text beside its arrow, inside the plot area.
    const double room = area.width() - 2 * MarkInset - ArrowSize - 2 - ArrowSize / 2 - 2;
    // An area 200 wide leaves 177.5 for the text; below 22.5 the room would be negative and is
    // held at 0.
    return FittedFigure::fit(m_forms, m_textStyle.font(), std::max(0.0, room));
}

QRectF GoalMarkPlot::textRect(const QSizeF &area) const
{
    const FittedFigure::Shown shown = shownText(area);
    const QFontMetricsF metrics(shown.font);
    const QSizeF size(metrics.horizontalAdvance(shown.text) + 2, metrics.height());
    // Never so far left that the arrow leaves the plot.
    const double left = std::max(area.width() - MarkInset - size.width(), 1.5 * ArrowSize + 2);
    // At the smallest left, 12.5, the arrow's tip in draw() is at x 3.5 and its left corner
    // exactly at 0.
    return QRectF(QPointF(left, MarkInset + 2), size);
}

void GoalMarkPlot::draw(QPainter &painter, const PlotDrawContext &context) const
{
    if (!context.space || !marks(context.space->yRange().maxLimit()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // At 0 the upper half of the pen's width would fall outside the area.
    const double y = 1;
    painter.setPen(PlotPainting::pen(m_line));
    painter.drawLine(QPointF(0, y), QPointF(context.area.width(), y));
    const QRectF text = textRect(context.area);
    const FittedFigure::Shown shown = shownText(context.area);
    // An arrow pointing up, left of the amount: the goal lies beyond the top.
    const double x = text.left() - ArrowSize - 2;
    QPainterPath arrow;
    arrow.moveTo(x, text.center().y() - ArrowSize / 2);
    arrow.lineTo(x + ArrowSize / 2, text.center().y() + ArrowSize / 2);
    arrow.lineTo(x - ArrowSize / 2, text.center().y() + ArrowSize / 2);
    arrow.closeSubpath();
    painter.fillPath(arrow, m_textStyle.color);
    painter.setFont(shown.font);
    painter.setPen(m_textStyle.color);
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, shown.text);
    painter.restore();
}

QList<Plot::Text> GoalMarkPlot::drawnTexts(const PlotDrawContext &context) const
{
    if (!context.space || !marks(context.space->yRange().maxLimit()))
        return {};
    const FittedFigure::Shown shown = shownText(context.area);
    return {{shown.text, textRect(context.area), shown.font}};
}

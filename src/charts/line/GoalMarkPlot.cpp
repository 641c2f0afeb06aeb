#include "charts/line/GoalMarkPlot.h"

#include "plot/PlotPainting.h"
#include "plot/PlotSpace.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double MarkInset = 4;   // from the plot area's top and right edges
constexpr double ArrowSize = 7;
} // namespace

bool GoalMarkPlot::marks(double top) const
{
    const std::optional<double> goal = m_goal ? m_goal() : std::nullopt;
    return goal && *goal > top && !m_text.isEmpty();
}

QRectF GoalMarkPlot::textRect(const QSizeF &area) const
{
    const QFontMetricsF metrics(m_textStyle.font());
    const QSizeF size(metrics.horizontalAdvance(m_text) + 2, metrics.height());
    return QRectF(QPointF(area.width() - MarkInset - size.width(), MarkInset + 2), size);
}

void GoalMarkPlot::draw(QPainter &painter, const PlotDrawContext &context) const
{
    if (!context.space || !marks(context.space->yRange().maxLimit()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double y = 1;
    painter.setPen(PlotPainting::pen(m_line));
    painter.drawLine(QPointF(0, y), QPointF(context.area.width(), y));
    const QRectF text = textRect(context.area);
    // An arrow pointing up, left of the amount: the goal lies beyond the top.
    const double x = text.left() - ArrowSize - 2;
    QPainterPath arrow;
    arrow.moveTo(x, text.center().y() - ArrowSize / 2);
    arrow.lineTo(x + ArrowSize / 2, text.center().y() + ArrowSize / 2);
    arrow.lineTo(x - ArrowSize / 2, text.center().y() + ArrowSize / 2);
    arrow.closeSubpath();
    painter.fillPath(arrow, m_textStyle.color);
    painter.setFont(m_textStyle.font());
    painter.setPen(m_textStyle.color);
    painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter, m_text);
    painter.restore();
}

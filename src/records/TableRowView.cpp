/*
 * Paints a row's background, selection and separator in separate calls, with hover stops,
 * selection colours and border width supplied by virtual methods a subclass can set.
 */
#include "records/TableRowView.h"

#include "records/RowSeparator.h"

#include <QPainter>
#include <QPainterPath>

void TableRowView::setMouseInside(bool inside)
{
    if (m_mouseInside == inside)
        return;
    // Stored before the callback runs, so a redraw made at once already sees the new state.
    m_mouseInside = inside;
    if (m_updateRequest)
        m_updateRequest();
}

QRectF TableRowView::separatorRect(const QRectF &bounds)
{
    // Bounds from y 10 with height 20 give a line from 29 to 30, still inside the row.
    return QRectF(bounds.x(), bounds.y() + bounds.height() - 1, bounds.width(), 1);
}

void TableRowView::drawBackgroundInRect(QPainter &painter, const QRectF &bounds) const
{
    if (m_backgroundColor.isValid())
        painter.fillRect(bounds, m_backgroundColor);
    if (m_mouseInside)
        painter.fillRect(bounds, horizontalGradient(bounds, hoverStops()));
}

void TableRowView::drawSeparatorInRect(QPainter &painter, const QRectF &bounds) const
{
    drawRowSeparator(painter, separatorRect(bounds));
}

void TableRowView::drawSelectionInRect(QPainter &painter, const QRectF &bounds, bool highlights) const
{
    if (!highlights)
        return;
    const QColor fill = selectionFill();
    const QColor stroke = selectionStroke();
    if (!fill.isValid() && !stroke.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // A stroke straddles its path, so half the width keeps the border within the bounds: 1.5
    // insets by 0.75.
    const qreal inset = selectionBorderWidth() / 2;
    path.addRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), 1, 1);
    if (fill.isValid())
        painter.fillPath(path, fill);
    if (stroke.isValid())
        painter.strokePath(path, QPen(stroke, selectionBorderWidth()));
    painter.restore();
}

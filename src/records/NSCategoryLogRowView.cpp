#include "records/NSCategoryLogRowView.h"

#include "records/RowSeparator.h"

#include <QPainter>
#include <optional>

QGradientStops NSCategoryLogRowView::hoverStops() const
{
    return rowSeparatorGradient(m_rowTrackingBgColor);
}

void NSCategoryLogRowView::drawBackgroundInRect(QPainter &painter, const QRectF &bounds) const
{
    if (m_rowTrackingBgColor.isValid() || !mouseInside()) {
        TableRowView::drawBackgroundInRect(painter, bounds);
        return;
    }
    // Hovered, but no highlight colour: the background alone.
    if (backgroundColor().isValid())
        painter.fillRect(bounds, backgroundColor());
}

void NSCategoryLogRowView::drawSeparatorInRect(QPainter &painter, const QRectF &bounds) const
{
    // The first colour that is set when a separator is drawn stays the separator of every
    // row of this kind for the rest of the run.
    static std::optional<QGradientStops> stops;
    if (!stops) {
        if (!m_separatorColor.isValid())
            return;
        stops = rowSeparatorGradient(m_separatorColor);
    }
    const QRectF line = separatorRect(bounds);
    painter.fillRect(line, horizontalGradient(line, *stops));
}

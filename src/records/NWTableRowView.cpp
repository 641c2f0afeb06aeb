/*
 * Supplies the translucent hover and selection colours for a table row.
 */
#include "records/NWTableRowView.h"

#include "records/RowSeparator.h"

QGradientStops NWTableRowView::hoverStops() const
{
    return rowSeparatorGradient(QColor::fromRgbF(0.99f, 0.99f, 0.8f, 0.35f));
}

QColor NWTableRowView::selectionFill() const
{
    return QColor::fromRgbF(0.82f, 0.82f, 0.82f, 0.3f);
}

QColor NWTableRowView::selectionStroke() const
{
    // At alpha 0.01 the outline is all but invisible.
    return QColor::fromRgbF(0.65f, 0.65f, 0.65f, 0.01f);
}

#pragma once

#include "records/NWTableRowView.h"

// A period-list row: a stronger highlight and a half-transparent separator, both peaking in
// the middle of the row.
class NWDateRowView : public NWTableRowView {
public:
    void drawSeparatorInRect(QPainter &painter, const QRectF &bounds) const override;

protected:
    QGradientStops hoverStops() const override;
};

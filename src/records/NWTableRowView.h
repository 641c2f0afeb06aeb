#pragma once

#include "records/TableRowView.h"

// A row with a pale yellow highlight that is strongest in the middle, and the shared
// fading separator.
class NWTableRowView : public TableRowView {
protected:
    QGradientStops hoverStops() const override;
    QColor selectionFill() const override;
    QColor selectionStroke() const override;
};

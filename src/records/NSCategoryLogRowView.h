#pragma once

#include "records/TableRowView.h"

// A category row of the record editor. Its four colours start unset, and an unset colour
// draws nothing, so such a row shows only its background.
class NSCategoryLogRowView : public TableRowView {
public:
    QColor rowTrackingBgColor() const { return m_rowTrackingBgColor; }
    void setRowTrackingBgColor(const QColor &color) { m_rowTrackingBgColor = color; }
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color) { m_separatorColor = color; }
    QColor rectStrokeColor() const { return m_rectStrokeColor; }
    void setRectStrokeColor(const QColor &color) { m_rectStrokeColor = color; }
    QColor rectFillColor() const { return m_rectFillColor; }
    void setRectFillColor(const QColor &color) { m_rectFillColor = color; }

    void drawBackgroundInRect(QPainter &painter, const QRectF &bounds) const override;
    void drawSeparatorInRect(QPainter &painter, const QRectF &bounds) const override;

protected:
    QGradientStops hoverStops() const override;
    QColor selectionFill() const override { return m_rectFillColor; }
    QColor selectionStroke() const override { return m_rectStrokeColor; }

private:
    QColor m_rowTrackingBgColor;
    QColor m_separatorColor;
    QColor m_rectStrokeColor;
    QColor m_rectFillColor;
};

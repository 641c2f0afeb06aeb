#pragma once

#include <QColor>
#include <QGradientStops>
#include <QRectF>
#include <functional>

class QPainter;

// How one row of a HoverTableView draws itself: its background with a soft horizontal
// highlight while the pointer is over it, a faint rounded box when selected, and a fading
// separator along its bottom edge. The table keeps one per row and asks it to draw under
// the row's cells.
class TableRowView {
public:
    virtual ~TableRowView() = default;

    bool mouseInside() const { return m_mouseInside; }
    // Asks for a redraw of the row only when the value changes.
    void setMouseInside(bool inside);
    // Called with the row's rectangle when the row needs drawing again.
    void setUpdateRequest(std::function<void()> request) { m_updateRequest = std::move(request); }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }

    // The bottom line of `bounds`, one point high.
    static QRectF separatorRect(const QRectF &bounds);

    // Fills `bounds` with the background colour, then the hover highlight when the pointer is over the row.
    virtual void drawBackgroundInRect(QPainter &painter, const QRectF &bounds) const;
    virtual void drawSeparatorInRect(QPainter &painter, const QRectF &bounds) const;
    // Nothing when `highlights` is false (a table without a selection highlight).
    virtual void drawSelectionInRect(QPainter &painter, const QRectF &bounds, bool highlights) const;

protected:
    virtual QGradientStops hoverStops() const = 0;
    virtual QColor selectionFill() const = 0;
    virtual QColor selectionStroke() const = 0;
    virtual qreal selectionBorderWidth() const { return 1.0; }

private:
    bool m_mouseInside = false;
    QColor m_backgroundColor;
    std::function<void()> m_updateRequest;
};

#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <optional>

class QPainter;

// The look of one table row: lit up while the pointer is over it, the selected row drawn as
// a rounded, outlined box in the row's own colours instead of the system's selection, no
// separator line, and the cell text kept in its normal (not inverted) style. The colours
// follow the light or dark look unless a table sets its own.
class GenericTableRowView : public QObject {
    Q_OBJECT
public:
    explicit GenericTableRowView(QObject *parent = nullptr);

    // Back to the named colours and the default widths.
    void setColors();

    bool mouseInside() const { return m_mouseInside; }
    // Asks for a redraw (needsDisplay) only when the value changes.
    void setMouseInside(bool inside);

    QColor rowTrackingBgColor() const;
    void setRowTrackingBgColor(const QColor &color) { m_tracking = color; }
    float selectionBorderAlpha() const { return m_borderAlpha; }
    void setSelectionBorderAlpha(float alpha) { m_borderAlpha = alpha; }
    QColor selectionStrokeColor() const;
    void setSelectionStrokeColor(const QColor &color) { m_stroke = color; }
    QColor selectionFillColor() const;
    void setSelectionFillColor(const QColor &color) { m_fill = color; }
    float selectionBorderWidth() const { return m_borderWidth; }
    void setSelectionBorderWidth(float width) { m_borderWidth = width; }
    float selectionBorderRadius() const { return m_borderRadius; }
    void setSelectionBorderRadius(float radius) { m_borderRadius = radius; }

    // The application's three row colours, by name ("RowTracking", "RowSelectedStroke",
    // "RowSelectedBg"), for the current light or dark look.
    static QColor namedColor(const QString &name);

    // The row's background colour over `bounds`, then the hover highlight when the pointer
    // is over the row.
    void drawBackgroundInRect(QPainter &painter, const QRectF &bounds, const QColor &backgroundColor) const;
    // The selection box over `bounds`; nothing for a table that highlights no selection.
    void drawSelectionInRect(QPainter &painter, const QRectF &bounds, bool highlightStyleNone) const;
    // The one-point strip at the bottom of the row, which is left undrawn.
    static QRectF separatorRect(const QRectF &bounds);

signals:
    void needsDisplay();

private:
    bool m_mouseInside = false;
    std::optional<QColor> m_tracking;
    std::optional<QColor> m_stroke;
    std::optional<QColor> m_fill;
    float m_borderAlpha = 1.0f;
    float m_borderWidth = 2.0f;
    float m_borderRadius = 1.0f;
};

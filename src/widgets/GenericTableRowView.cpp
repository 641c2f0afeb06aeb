/*
 * Holds the colour overrides, border measures and hover flag of one table row and paints from
 * them. Each colour getter returns the override if one is set and otherwise the named colour of
 * that moment, so clearing the overrides in setColors hands the choice back to the current look.
 * The drawing methods change no state; a change of the hover flag is what asks for a redraw.
 */
#include "widgets/GenericTableRowView.h"

#include "widgets/NamedColors.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

GenericTableRowView::GenericTableRowView(QObject *parent)
    : QObject(parent)
{
    setColors();
}

// The hover flag is kept and needsDisplay is not emitted, so a caller that resets a visible row
// asks for the redraw itself.
void GenericTableRowView::setColors()
{
    m_tracking.reset();
    m_borderAlpha = 1.0f;
    m_stroke.reset();
    m_fill.reset();
    m_borderWidth = 2.0f;
    m_borderRadius = 1.0f;
}

void GenericTableRowView::setMouseInside(bool inside)
{
    if (inside == m_mouseInside)
        return;
    m_mouseInside = inside;
    emit needsDisplay();
}

QColor GenericTableRowView::namedColor(const QString &name)
{
    return NamedColors::color(name);
}

// Named colours are looked up at drawing time, so they follow a change of look.
QColor GenericTableRowView::rowTrackingBgColor() const
{
    return m_tracking.value_or(namedColor(QStringLiteral("RowTracking")));
}

QColor GenericTableRowView::selectionStrokeColor() const
{
    // An explicit stroke colour keeps its own alpha; m_borderAlpha applies to the named colour
    // alone.
    if (m_stroke)
        return *m_stroke;
    QColor stroke = namedColor(QStringLiteral("RowSelectedStroke"));
    stroke.setAlphaF(m_borderAlpha);
    return stroke;
}

QColor GenericTableRowView::selectionFillColor() const
{
    return m_fill.value_or(namedColor(QStringLiteral("RowSelectedBg")));
}

void GenericTableRowView::drawBackgroundInRect(QPainter &painter, const QRectF &bounds,
                                               const QColor &backgroundColor) const
{
    if (backgroundColor.alpha() > 0)
        painter.fillRect(bounds, backgroundColor);
    if (!m_mouseInside)
        return;
    // The highlight's gradient runs clear-full-full-clear with its clear stops on the very
    // ends (locations 0, 1, 0, 1): in effect the row is lit evenly from side to side.
    painter.fillRect(bounds, rowTrackingBgColor());
}

void GenericTableRowView::drawSelectionInRect(QPainter &painter, const QRectF &bounds,
                                              bool highlightStyleNone) const
{
    if (highlightStyleNone)
        return;
    QPainterPath path;
    path.addRoundedRect(bounds, m_borderRadius, m_borderRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, selectionFillColor());
    // The pen is centred on the path, so half the width falls outside `bounds`: one unit on each
    // side at the default 2.0.
    painter.strokePath(path, QPen(selectionStrokeColor(), m_borderWidth));
    painter.restore();
}

QRectF GenericTableRowView::separatorRect(const QRectF &bounds)
{
    return QRectF(bounds.x(), bounds.y() + bounds.height() - 1, bounds.width(), 1);
}

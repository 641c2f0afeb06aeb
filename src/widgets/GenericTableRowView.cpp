#include "widgets/GenericTableRowView.h"

#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

GenericTableRowView::GenericTableRowView(QObject *parent)
    : QObject(parent)
{
    setColors();
}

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
    const bool dark = WindowAppearance::isDark(QApplication::palette());
    if (name == QLatin1String("RowTracking"))
        return dark ? QColor(255, 255, 255, 26) : QColor::fromRgbF(0.99f, 0.99f, 0.8f, 0.55f);
    if (name == QLatin1String("RowSelectedStroke"))
        return dark ? QColor(120, 140, 170) : QColor(150, 170, 200);
    if (name == QLatin1String("RowSelectedBg"))
        return dark ? QColor(255, 255, 255, 36) : QColor::fromRgbF(0.82f, 0.82f, 0.82f, 0.3f);
    return QColor();
}

// Named colours are looked up at drawing time, so they follow a change of look.
QColor GenericTableRowView::rowTrackingBgColor() const
{
    return m_tracking.value_or(namedColor(QStringLiteral("RowTracking")));
}

QColor GenericTableRowView::selectionStrokeColor() const
{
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
    painter.strokePath(path, QPen(selectionStrokeColor(), m_borderWidth));
    painter.restore();
}

QRectF GenericTableRowView::separatorRect(const QRectF &bounds)
{
    return QRectF(bounds.x(), bounds.y() + bounds.height() - 1, bounds.width(), 1);
}

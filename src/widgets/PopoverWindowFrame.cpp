/*
 * Paints a rounded box with an arrow on one side, in y-up coordinates that paintEvent() flips once
 * for the whole painter. The setters here store their value and schedule a repaint; a new fill,
 * border width or corner radius is also announced through fillChanged(). No outline is cached:
 * each paint builds it again from pathRect() and boxPath(). The outline and the highlight line
 * both place the arrow through arrowTip(), so the gap in the line and the arrow's base stay
 * together.
 */
#include "widgets/PopoverWindowFrame.h"

#include "widgets/PopoverGeometry.h"
#include "widgets/YUpGeometry.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

PopoverWindowFrame::PopoverWindowFrame(QWidget *parent)
    : QWidget(parent)
{
    // The strip around the box is filled only where the arrow stands, so the rest of it has to let
    // what lies beneath show through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

QColor PopoverWindowFrame::color() const
{
    return m_colorRole ? palette().color(*m_colorRole) : m_color;
}

QColor PopoverWindowFrame::borderColor() const
{
    return m_borderRole ? palette().color(*m_borderRole) : m_borderColor;
}

void PopoverWindowFrame::setColor(const QColor &color)
{
    // An equal m_color counts as unchanged only while no role hides it. After setColorRoles() the
    // palette's colour is on screen, so even the stored colour needs a repaint and the signal.
    const bool same = !m_colorRole && color == m_color;
    m_colorRole.reset();
    if (same)
        return;
    m_color = color;
    update();
    emit fillChanged();
}

void PopoverWindowFrame::setBorderColor(const QColor &color)
{
    m_borderRole.reset();
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    update();
}

void PopoverWindowFrame::setColorRoles(QPalette::ColorRole fill, QPalette::ColorRole border)
{
    // The plain colours stay stored underneath and are ignored while the roles are set. Nothing is
    // compared here, so each call repaints and signals.
    m_colorRole = fill;
    m_borderRole = border;
    update();
    emit fillChanged();
}

void PopoverWindowFrame::setBorderWidth(qreal width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    update();
    emit fillChanged();
}

void PopoverWindowFrame::setCornerRadius(qreal radius)
{
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    update();
    emit fillChanged();
}

void PopoverWindowFrame::setArrowDirection(quint64 direction)
{
    if (direction == m_arrowDirection)
        return;
    m_arrowDirection = direction;
    update();
}

void PopoverWindowFrame::setArrowSize(const QSizeF &size)
{
    if (size == m_arrowSize)
        return;
    m_arrowSize = size;
    update();
}

void PopoverWindowFrame::setArrowPosition(qreal position)
{
    // NaN never equals itself, so without the second test setting the middle twice would count as
    // a change.
    if (position == m_arrowPosition || (qIsNaN(position) && qIsNaN(m_arrowPosition)))
        return;
    m_arrowPosition = position;
    update();
}

qreal PopoverWindowFrame::arrowTip(qreal from, qreal to, qreal arrowWidth, qreal position)
{
    const qreal middle = (from + to) / 2;
    // A part shorter than the arrow would also hand std::clamp a lower bound above its upper one,
    // which is undefined. From 16 to 184 with a width of 23 the tip may lie between 27.5 and
    // 172.5, so a position of 10 gives 27.5.
    if (qIsNaN(position) || to - from < arrowWidth)
        return middle;
    return std::clamp(position, from + arrowWidth / 2, to - arrowWidth / 2);
}

QPainterPath PopoverWindowFrame::boxPath(const QRectF &rect, qreal c, const QSizeF &arrowSize,
                                         quint64 direction, qreal arrowPosition)
{
    const qreal h = arrowSize.height();
    const qreal w = arrowSize.width();
    // y-up: top() is the minimum y, bottom() the maximum.
    const QRectF inner = rect.adjusted(c + h, c + h, -(c + h), -(c + h));
    // These are the centres of the corner arcs. A 200 by 100 rect with c = 4 and h = 12 gives x
    // from 16 to 184 and y from 16 to 84, so the box's sides lie 12 inside the rect.
    const qreal minX = inner.left(), maxX = inner.right();
    const qreal minY = inner.top(), maxY = inner.bottom();
    // The arrow stands on the straight part of its side, between the two corners.
    const qreal mx = arrowTip(minX, maxX, w, arrowPosition);
    const qreal my = arrowTip(minY, maxY, w, arrowPosition);

    // The outline runs one way round: rising x along minY, rising y along maxX, then back. An
    // arrow's three points must follow that order, between the arcs of its own side, or the
    // outline crosses itself. A direction matching none of the four leaves a plain box.
    QPainterPath path;
    YUpGeometry::appendArc(path, {minX, minY}, c, 180, 90);
    if (direction == PopoverGeometry::Above) {
        // In the example above a middle arrow has mx = 100 and w = 23: its base runs from 88 to
        // 111 and its tip reaches y = 0, the rect's edge.
        path.lineTo(std::floor(mx - w / 2), minY - c);
        path.lineTo(std::floor(mx), minY - c - h);
        path.lineTo(std::floor(mx + w / 2), minY - c);
    }
    YUpGeometry::appendArc(path, {maxX, minY}, c, 270, 90);
    if (direction == PopoverGeometry::Left) {
        path.lineTo(maxX + c, std::floor(my - w / 2));
        path.lineTo(maxX + c + h, std::floor(my));
        path.lineTo(maxX + c, std::floor(my + w / 2));
    }
    YUpGeometry::appendArc(path, {maxX, maxY}, c, 0, 90);
    if (direction == PopoverGeometry::Below) {
        path.lineTo(std::floor(mx + w / 2), maxY + c);
        path.lineTo(std::floor(mx), maxY + c + h);
        path.lineTo(std::floor(mx - w / 2), maxY + c);
    }
    YUpGeometry::appendArc(path, {minX, maxY}, c, 90, 90);
    if (direction == PopoverGeometry::Right) {
        path.lineTo(minX - c, std::floor(my + w / 2));
        path.lineTo(minX - c - h, std::floor(my));
        path.lineTo(minX - c, std::floor(my - w / 2));
    }
    path.closeSubpath();
    return path;
}

QList<QRectF> PopoverWindowFrame::topHighlightRects(const QRectF &bounds, qreal r,
                                                    const QSizeF &arrowSize, qreal borderWidth,
                                                    quint64 direction, qreal arrowPosition)
{
    const qreal h = arrowSize.height();
    const QRectF b = bounds.adjusted(h, h, -h, -h);
    // For bounds of 200 by 100, h = 12, r = 4 and no border, the line starts at x = 14, is 172
    // wide and lies at y = 87, just under the box's top edge at 88.
    const qreal x = std::floor(b.left() + r / 2);
    const qreal y = b.bottom() - borderWidth - 1;
    const qreal width = b.width() - r;
    if (direction != PopoverGeometry::Below)
        return {QRectF(x, y, width, 1)};
    if (qIsNaN(arrowPosition)) {
        // With the same numbers and an arrow 23 wide, each piece is 74 long and the second starts
        // at 111. The gap from 88 to 111 is the arrow's base in boxPath().
        const qreal piece = std::floor(width / 2 - arrowSize.width() / 2);
        const qreal secondX = std::floor(x + width / 2 + arrowSize.width() / 2);
        return {QRectF(x, y, piece, 1), QRectF(secondX, y, piece, 1)};
    }
    // The gap follows an arrow moved off the middle, as the box path places it.
    const qreal tip = arrowTip(b.left() + r, b.right() - r, arrowSize.width(), arrowPosition);
    // A tip at 50 gives a gap from 38 to 61, so the pieces run from 14 to 38 and from 61 to 186. A
    // piece left without width is dropped below.
    const qreal gapStart = std::floor(tip - arrowSize.width() / 2);
    const qreal gapEnd = std::floor(tip + arrowSize.width() / 2);
    QList<QRectF> pieces;
    if (gapStart > x)
        pieces << QRectF(x, y, gapStart - x, 1);
    if (x + width > gapEnd)
        pieces << QRectF(gapEnd, y, x + width - gapEnd, 1);
    return pieces;
}

QRectF PopoverWindowFrame::pathRect() const
{
    QRectF bounds(QPointF(0, 0), QSizeF(size()));
    // The fraction is cut off first, so widths of 1 and 1.5 count as odd, 0 and 2 as even. A
    // stroke is centred on its path: one unit wide at 12.5, it covers 12 to 13.
    if (qint64(std::trunc(m_borderWidth)) % 2 != 0)
        bounds.adjust(0.5, 0.5, -0.5, -0.5);
    return bounds;
}

void PopoverWindowFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(YUpGeometry::toYDown(height()));
    const QPainterPath path = boxPath(pathRect(), m_cornerRadius, m_arrowSize, m_arrowDirection,
                                      m_arrowPosition);
    const QColor fill = color();
    if (fill.isValid())
        painter.fillPath(path, fill);
    // The stroke's inner half overlaps the fill, so it has to come after it.
    if (m_borderWidth > 0) {
        const QColor border = borderColor();
        QPen pen(border.isValid() ? border : QColor(Qt::transparent), m_borderWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(path, pen);
    }
    if (m_topHighlightColor.isValid()) {
        // This takes the full rect() rather than pathRect(), as topHighlightRects() subtracts the
        // border width itself to land just inside the border.
        const auto rects = topHighlightRects(QRectF(rect()), m_cornerRadius, m_arrowSize,
                                             m_borderWidth, m_arrowDirection, m_arrowPosition);
        for (const QRectF &piece : rects)
            painter.fillRect(piece, m_topHighlightColor);
    }
}

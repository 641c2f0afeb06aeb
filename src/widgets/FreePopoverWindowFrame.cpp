/*
 * Computes, draws and hit-tests the popover's box. The content rectangle is the common basis: it
 * is derived from the view's size, and the outline is built around it for painting and for telling
 * border from inside on a mouse press. The two rectangle conversions, the tip position and the
 * outline read the same public fields and must agree with one another. Results are not cached, so
 * after a field changes, a repaint draws the new outline, while a new size or position is up to
 * the owner.
 */
#include "widgets/FreePopoverWindowFrame.h"

#include "widgets/YUpGeometry.h"

#include <QMouseEvent>
#include <QPainter>

// A number outside 0 to 11 gives None: no arrow, and no room kept for one.
FreePopoverWindowFrame::ArrowSide FreePopoverWindowFrame::sideOf(int position)
{
    switch (position) {
    case 0: case 4: case 5: return ArrowSide::Right;
    case 1: case 10: case 11: return ArrowSide::Top;
    case 2: case 6: case 7: return ArrowSide::Left;
    case 3: case 8: case 9: return ArrowSide::Bottom;
    default: return ArrowSide::None;
    }
}

FreePopoverWindowFrame::FreePopoverWindowFrame(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// Adds the margin, then room for arrow and distance on the arrow's side only, then the border. A
// 200 x 100 content at the origin with default values and placement 1 grows to 204 x 104, then 204
// x 120, and ends as 208 x 124 starting at (-4, -4). The arrow's room is kept even when drawsArrow
// is off, as the tip position still counts on it.
QRectF FreePopoverWindowFrame::frameRectForContentRect(const QRectF &content) const
{
    QRectF r = content.adjusted(-viewMargin, -viewMargin, viewMargin, viewMargin);
    const double d = arrowHeight + distance;
    switch (sideOf(popoverPosition)) {
    case ArrowSide::Right: r.setWidth(r.width() + d); break;
    case ArrowSide::Top: r.setHeight(r.height() + d); break;
    case ArrowSide::Left: r.adjust(-d, 0, 0, 0); break;
    case ArrowSide::Bottom: r.adjust(0, -d, 0, 0); break;
    case ArrowSide::None: break;
    }
    return r.adjusted(-borderWidth, -borderWidth, borderWidth, borderWidth);
}

// Undoes frameRectForContentRect() step by step in reverse order, so a change to one needs the
// same in the other. The frame (0, 0, 208, 124) gives back the content (4, 4, 200, 100).
QRectF FreePopoverWindowFrame::contentRectForFrameRect(const QRectF &frame) const
{
    QRectF r = frame.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    const double d = arrowHeight + distance;
    switch (sideOf(popoverPosition)) {
    case ArrowSide::Right: r.setWidth(r.width() - d); break;
    case ArrowSide::Top: r.setHeight(r.height() - d); break;
    case ArrowSide::Left: r.adjust(d, 0, 0, 0); break;
    case ArrowSide::Bottom: r.adjust(0, d, 0, 0); break;
    case ArrowSide::None: break;
    }
    return r.adjusted(viewMargin, viewMargin, -viewMargin, -viewMargin);
}

// The tip lies on the frame's outer edge, not on the drawn arrow, which ends short of it by the
// distance plus half the border.
QPointF FreePopoverWindowFrame::attachmentPointForRect(const QRectF &r) const
{
    // y-up: a rectangle's "top" in Qt's terms is its minimum y here.
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const double mx = r.center().x(), my = r.center().y();
    // How far from a corner placements 4 to 11 put the tip: 8 + 4 + 8 = 20 by default. At a width
    // of 208, placement 11 has it at x = 20 and placement 10 at x = 188.
    const double i = arrowHeight / 2 + 2 * borderWidth + (drawRoundCornerBesideArrow ? cornerRadius : 0);
    switch (popoverPosition) {
    case 0: return {maxX, my};
    case 1: return {mx, maxY};
    case 2: return {minX, my};
    case 3: return {mx, minY};
    // Near the lower end in y-up terms, so the box extends upwards from the point; 5 is the
    // opposite.
    case 4: return {maxX, minY + i};
    case 5: return {maxX, maxY - i};
    case 6: return {minX, minY + i};
    case 7: return {minX, maxY - i};
    case 8: return {maxX - i, minY};
    case 9: return {minX + i, minY};
    case 10: return {maxX - i, maxY};
    case 11: return {minX + i, maxY};
    default: return {0, 0};
    }
}

QPointF FreePopoverWindowFrame::attachmentPoint() const
{
    return attachmentPointForRect(QRectF(0, 0, width(), height()));
}

// Continues from the path's current position, which must be where the arrow's base begins, and
// ends one arrow width further along the edge. The directions suit an outline that runs along the
// top to the right, down, back to the left and up. With drawsArrow off nothing is added and the
// caller's next line runs straight on.
void FreePopoverWindowFrame::appendArrowToPath(QPainterPath &path) const
{
    if (!drawsArrow)
        return;
    const QPointF p = path.currentPosition();
    const double h = arrowHeight, w = arrowWidth;
    switch (sideOf(popoverPosition)) {
    case ArrowSide::Right: path.lineTo(p.x() + h, p.y() - w / 2); path.lineTo(p.x(), p.y() - w); break;
    case ArrowSide::Top: path.lineTo(p.x() + w / 2, p.y() + h); path.lineTo(p.x() + w, p.y()); break;
    case ArrowSide::Left: path.lineTo(p.x() - h, p.y() + w / 2); path.lineTo(p.x(), p.y() + w); break;
    case ArrowSide::Bottom: path.lineTo(p.x() - w / 2, p.y() - h); path.lineTo(p.x() - w, p.y()); break;
    case ArrowSide::None: break;
    }
}

// Traces the outline once round from the top left. Each edge has the same three arrow cases: right
// at its start, in the middle, or ending where the edge ends.
QPainterPath FreePopoverWindowFrame::popoverFramePathForContentRect(const QRectF &content) const
{
    // The pen is centred on the path, so half the border's width here makes its outer side end
    // exactly at margin plus border.
    const double grow = viewMargin + borderWidth / 2;
    const QRectF r = content.adjusted(-grow, -grow, grow, grow);
    const double minX = r.left(), maxX = r.right(), minY = r.top(), maxY = r.bottom();
    const double mx = r.center().x(), my = r.center().y();
    const double c = cornerRadius, w = arrowWidth;
    const int pos = popoverPosition;
    // Takes the two placements whose arrow stands next to the corner. Such a corner becomes square
    // when drawRoundCornerBesideArrow is off; with a radius of 0 all four are square.
    auto rounded = [&](int a, int b) { return c > 0 && (drawRoundCornerBesideArrow || (pos != a && pos != b)); };
    const bool topLeft = rounded(11, 7), topRight = rounded(10, 5), bottomRight = rounded(8, 4),
               bottomLeft = rounded(9, 6);

    QPainterPath path;
    path.moveTo(topLeft ? minX + c : minX, maxY);
    // Top edge, left to right.
    const double topEnd = topRight ? maxX - c : maxX;
    // For a 208 x 124 view with default values the top edge is at y = 107 and runs from x = 9 to
    // 199. The arrow's base then covers 9 to 29 for placement 11, 94 to 114 for 1, and 179 to 199
    // for 10.
    if (pos == 11) appendArrowToPath(path);
    else if (pos == 1) { path.lineTo(mx - w / 2, maxY); appendArrowToPath(path); }
    else if (pos == 10) { path.lineTo(topEnd - w, maxY); appendArrowToPath(path); }
    path.lineTo(topEnd, maxY);
    if (topRight) YUpGeometry::appendArcThroughCorner(path, {maxX, maxY}, {maxX, maxY - c}, c);
    // Right edge, downwards.
    const double rightEnd = bottomRight ? minY + c : minY;
    if (pos == 5) appendArrowToPath(path);
    else if (pos == 0) { path.lineTo(maxX, my + w / 2); appendArrowToPath(path); }
    else if (pos == 4) { path.lineTo(maxX, rightEnd + w); appendArrowToPath(path); }
    path.lineTo(maxX, rightEnd);
    if (bottomRight) YUpGeometry::appendArcThroughCorner(path, {maxX, minY}, {maxX - c, minY}, c);
    // Bottom edge, right to left.
    const double bottomEnd = bottomLeft ? minX + c : minX;
    if (pos == 8) appendArrowToPath(path);
    else if (pos == 3) { path.lineTo(mx + w / 2, minY); appendArrowToPath(path); }
    else if (pos == 9) { path.lineTo(bottomEnd + w, minY); appendArrowToPath(path); }
    path.lineTo(bottomEnd, minY);
    if (bottomLeft) YUpGeometry::appendArcThroughCorner(path, {minX, minY}, {minX, minY + c}, c);
    // Left edge, upwards.
    const double leftEnd = topLeft ? maxY - c : maxY;
    if (pos == 6) appendArrowToPath(path);
    else if (pos == 2) { path.lineTo(minX, my - w / 2); appendArrowToPath(path); }
    else if (pos == 7) { path.lineTo(minX, leftEnd - w); appendArrowToPath(path); }
    path.lineTo(minX, leftEnd);
    if (topLeft) YUpGeometry::appendArcThroughCorner(path, {minX, maxY}, {minX + c, maxY}, c);
    // The last line or arc has come back to the point of moveTo(), as both depend on the same
    // topLeft.
    path.closeSubpath();
    return path;
}

// Rounds outwards to whole pixels, so the result covers the exact rectangle.
QRect FreePopoverWindowFrame::contentRectInView() const
{
    const QRectF content = contentRectForFrameRect(QRectF(0, 0, width(), height()));
    return YUpGeometry::flipped(content, height()).toAlignedRect();
}

void FreePopoverWindowFrame::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(event->rect());
    const QPainterPath path =
        YUpGeometry::toYDown(height()).map(popoverFramePathForContentRect(contentRectForFrameRect(QRectF(rect()))));
    // Filled before it is stroked, so the inner half of the border lies over the background.
    painter.fillPath(path, backgroundColor);
    QPen pen(borderColor, borderWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(path, pen);
}

// A press inside the outline but outside the content, arrow included, starts a resize; a press
// elsewhere that arrives here starts a move. If that kind is disabled, no drag begins.
void FreePopoverWindowFrame::mousePressEvent(QMouseEvent *event)
{
    m_drag = Drag::None;
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPointF yUp = YUpGeometry::flipped(event->position(), height());
    const QRectF content = contentRectForFrameRect(QRectF(rect()));
    const bool onBorder = popoverFramePathForContentRect(content).contains(yUp) && !content.contains(yUp);
    const Drag kind = onBorder ? Drag::Resize : Drag::Move;
    if ((kind == Drag::Resize && !resizable) || (kind == Drag::Move && !movable))
        return;
    m_drag = kind;
    // Global, because the view itself moves with the drag and local positions would shift under
    // the pointer.
    m_pressGlobal = event->globalPosition();
    // The parent layer is what gets dragged, as this view merely fills it; the view's own geometry
    // serves when it has no parent.
    m_startGeometry = window() == this ? geometry() : parentWidget() ? parentWidget()->geometry() : geometry();
}

void FreePopoverWindowFrame::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *popover = parentWidget() ? parentWidget() : this;
    if (m_drag == Drag::None)
        return;
    // Measured from the press and applied to the starting geometry, so rounding does not add up
    // over many moves.
    const QPointF delta = event->globalPosition() - m_pressGlobal;
    if (m_drag == Drag::Move) {
        popover->move(m_startGeometry.topLeft() + delta.toPoint());
        return;
    }
    // The top-left corner stays; the bottom-right follows the pointer, within the
    // popover's minimum and maximum size.
    QSize size = m_startGeometry.size() + QSize(int(delta.x()), int(delta.y()));
    // The maximum is applied last and wins if the two limits conflict.
    size = size.expandedTo(popover->minimumSize()).boundedTo(popover->maximumSize());
    popover->setGeometry(QRect(m_startGeometry.topLeft(), size));
}

void FreePopoverWindowFrame::mouseReleaseEvent(QMouseEvent *)
{
    m_drag = Drag::None;
}

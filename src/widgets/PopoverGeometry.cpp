#include "widgets/PopoverGeometry.h"

#include "widgets/YUpGeometry.h"

#include <algorithm>
#include <cmath>

quint64 PopoverGeometry::arrowDirectionForEdge(qint64 edge)
{
    switch (edge) {
    case 0: return Right;
    case 1: return Above;
    case 2: return Left;
    case 3: return Below;
    default: return Below;
    }
}

quint64 PopoverGeometry::oppositeDirection(quint64 direction)
{
    switch (direction) {
    case Right: return Left;
    case Left: return Right;
    case Below: return Above;
    case Above: return Below;
    default: return None;
    }
}

QRectF PopoverGeometry::frameRectForContentRect(const QRectF &content, qreal arrowHeight)
{
    return content.adjusted(-arrowHeight, -arrowHeight, arrowHeight, arrowHeight);
}

QRectF PopoverGeometry::contentRectForFrameRect(const QRectF &frame, qreal arrowHeight)
{
    return QRectF(QPointF(0, 0), frame.size())
        .adjusted(arrowHeight, arrowHeight, -arrowHeight, -arrowHeight);
}

QRectF PopoverGeometry::popoverFrame(const QSizeF &contentSize, quint64 direction,
                                     const QRectF &anchor, qreal arrowHeight, const QRectF &screen)
{
    const QSizeF size = frameRectForContentRect(QRectF(QPointF(0, 0), contentSize), arrowHeight).size();
    const qreal w = size.width();
    const qreal h = size.height();
    // In the y-up plane QRectF::top() is the minimum y and bottom() the maximum y.
    const qreal minX = anchor.left();
    const qreal maxX = anchor.right();
    const qreal minY = anchor.top();
    const qreal maxY = anchor.bottom();
    const qreal besideY = minY + anchor.height() / 2 - std::floor(h / 2);
    qreal centredX = minX + anchor.width() / 2 - std::floor(w / 2);
    // The right edge first, so that a frame wider than the screen starts at its left edge.
    if (!screen.isEmpty())
        centredX = std::max(screen.left(), std::min(centredX, screen.right() - w));
    else
        centredX = std::max<qreal>(0, centredX);
    switch (direction) {
    case Right: return QRectF(maxX, besideY, w, h);
    case Left: return QRectF(minX - w, besideY, w, h);
    case Below: return QRectF(centredX, minY - h, w, h);
    case Above: return QRectF(centredX, maxY, w, h);
    default: return QRectF();
    }
}

QRectF PopoverGeometry::placedFrame(const QSizeF &contentSize, quint64 direction,
                                    const QRectF &anchor, const QRectF &screen, qreal arrowHeight)
{
    QRectF frame = popoverFrame(contentSize, direction, anchor, arrowHeight, screen);
    if (screen.isEmpty() || frame.isEmpty() || YUpGeometry::containsRect(screen, frame))
        return frame;
    // y-up: the screen's top edge is its bottom() (maximum y); a frame taller than the
    // screen shows its top, where a popover's title and first fields are.
    const qreal x = std::max(screen.left(), std::min(frame.left(), screen.right() - frame.width()));
    const qreal y = std::min(screen.bottom() - frame.height(), std::max(frame.top(), screen.top()));
    frame.moveTo(x, y);
    return frame;
}

quint64 PopoverGeometry::chooseArrowDirection(quint64 preferred, const QSizeF &contentSize,
                                              const QRectF &anchor, const QRectF &screen,
                                              qreal arrowHeight)
{
    const auto fits = [&](quint64 direction) {
        return YUpGeometry::containsRect(screen, popoverFrame(contentSize, direction, anchor, arrowHeight, screen));
    };
    if (fits(preferred))
        return preferred;
    const quint64 opposite = oppositeDirection(preferred);
    if (fits(opposite))
        return opposite;
    if (screen.isEmpty() || preferred < Right || preferred > Above)
        return preferred;
    if (preferred == Above || preferred == Below) {
        // Neither above nor below fits: a frame held inside the window there would cover the
        // anchor and point past it. Beside the anchor, slid up or down along it, the arrow
        // still touches it; the side with more room first.
        const auto fitsSlidAlong = [&](quint64 direction) {
            const QRectF frame = popoverFrame(contentSize, direction, anchor, arrowHeight, screen);
            return frame.left() >= screen.left() && frame.right() <= screen.right()
                && frame.height() <= screen.height();
        };
        const bool rightFirst = screen.right() - anchor.right() >= anchor.left() - screen.left();
        for (const quint64 side : {rightFirst ? Right : Left, rightFirst ? Left : Right}) {
            if (fitsSlidAlong(side))
                return side;
        }
    }
    const qreal roomBelow = anchor.top() - screen.top();
    const qreal roomAbove = screen.bottom() - anchor.bottom();
    return roomBelow > roomAbove ? Below : Above;
}

qreal PopoverGeometry::arrowPosition(const QRectF &frame, quint64 direction, const QRectF &anchor)
{
    if (direction == Below || direction == Above)
        return anchor.center().x() - frame.left();
    return anchor.center().y() - frame.top();
}

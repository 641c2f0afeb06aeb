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
                                     const QRectF &anchor, qreal arrowHeight)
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
    const qreal centredX = std::max<qreal>(0, minX + anchor.width() / 2 - std::floor(w / 2));
    switch (direction) {
    case Right: return QRectF(maxX, besideY, w, h);
    case Left: return QRectF(minX - w, besideY, w, h);
    case Below: return QRectF(centredX, minY - h, w, h);
    case Above: return QRectF(centredX, maxY, w, h);
    default: return QRectF();
    }
}

quint64 PopoverGeometry::chooseArrowDirection(quint64 preferred, const QSizeF &contentSize,
                                              const QRectF &anchor, const QRectF &screen,
                                              qreal arrowHeight)
{
    const auto fits = [&](quint64 direction) {
        return YUpGeometry::containsRect(screen, popoverFrame(contentSize, direction, anchor, arrowHeight));
    };
    if (fits(preferred))
        return preferred;
    quint64 candidate = oppositeDirection(preferred);
    if (fits(candidate))
        return candidate;
    if (preferred >= Right && preferred <= Above) {
        const qreal roomBelow = anchor.top();
        const qreal roomAbove = screen.height() - anchor.bottom();
        candidate = roomBelow > roomAbove ? Below : Above;
    }
    if (fits(candidate))
        return candidate;
    return preferred;
}

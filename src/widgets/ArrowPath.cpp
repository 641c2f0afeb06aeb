/*
 * Builds the arrow along the x axis first, then turns and moves it into place with a single
 * transform.
 */
#include "widgets/ArrowPath.h"

#include <QTransform>
#include <cmath>

std::array<QPointF, 7> ArrowPath::axisAlignedArrowPoints(qreal length, qreal tailWidth,
                                                         qreal headWidth, qreal headLength)
{
    const qreal tail = length - headLength;
    // The outline runs out along +y, round the tip and back along -y. Length 10, tail width 2 and
    // a head 6 wide and 4 long give (0,1), (6,1), (6,3), (10,0), (6,-3), (6,-1), (0,-1).
    return {QPointF(0, tailWidth / 2), QPointF(tail, tailWidth / 2), QPointF(tail, headWidth / 2),
            QPointF(length, 0), QPointF(tail, -headWidth / 2), QPointF(tail, -tailWidth / 2),
            QPointF(0, -tailWidth / 2)};
}

QPainterPath ArrowPath::bezierPathWithArrow(const QPointF &from, const QPointF &to, qreal tailWidth,
                                            qreal headWidth, qreal headLength)
{
    const qreal dx = to.x() - from.x();
    const qreal dy = to.y() - from.y();
    // Single precision, as the arrow's length has always been measured.
    const float length = std::hypot(float(dx), float(dy));
    if (length == 0.0f)
        return QPainterPath();
    const auto points = axisAlignedArrowPoints(length, tailWidth, headWidth, headLength);
    QPainterPath path;
    path.moveTo(points[0]);
    for (const QPointF &point : points)
        path.lineTo(point);
    path.closeSubpath();
    const qreal cosine = dx / length;
    const qreal sine = dy / length;
    // From (0,0) to (3,4) the length is 5, cosine 0.6 and sine 0.8, so the tip (5,0) lands on
    // (3,4).
    return QTransform(cosine, sine, -sine, cosine, from.x(), from.y()).map(path);
}

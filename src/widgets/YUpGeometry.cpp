/*
 * Converts between y-up and y-down coordinates and builds rounded outlines in y-up numbers. The
 * two arc helpers append to the caller's path and continue from its current point, so the order of
 * calls shapes the outline. appendArcThroughCorner works out the tangent circle at a corner and
 * leaves the curve itself to appendArc.
 */
#include "widgets/YUpGeometry.h"

#include <QLineF>
#include <QtMath>
#include <cmath>

QRectF YUpGeometry::flipped(const QRectF &rect, qreal height)
{
    // The new y is measured to the rectangle's far edge: in a height of 100, y 10 and height 20
    // give 100 - 10 - 20 = 70, and 70 gives 10 again.
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

QPointF YUpGeometry::flipped(const QPointF &point, qreal height)
{
    return QPointF(point.x(), height - point.y());
}

QTransform YUpGeometry::toYDown(qreal height)
{
    // Maps y to height - y and leaves x alone, the same rule as flipped for a point.
    return QTransform(1, 0, 0, -1, 0, height);
}

void YUpGeometry::appendArc(QPainterPath &path, const QPointF &centre, qreal radius,
                            qreal startDegrees, qreal sweepDegrees)
{
    // QPainterPath measures angles with y growing downwards (a point at angle a lies at
    // centre + (cos a, -sin a)); negating both angles gives the y-up arc.
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    // arcTo joins the current point to the arc with a line; on an empty path that line would come
    // from the origin.
    if (path.elementCount() == 0) {
        const qreal a = qDegreesToRadians(startDegrees);
        path.moveTo(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
    }
    path.arcTo(box, -startDegrees, -sweepDegrees);
}

void YUpGeometry::appendArcThroughCorner(QPainterPath &path, const QPointF &corner,
                                         const QPointF &towards, qreal radius)
{
    const QPointF start = path.elementCount() ? path.currentPosition() : corner;
    const QLineF in(corner, start);
    const QLineF out(corner, towards);
    // The lengths are divisors below, so a corner that coincides with either neighbour must leave
    // here.
    if (radius <= 0 || in.length() == 0 || out.length() == 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = (start - corner) / in.length();
    const QPointF u2 = (towards - corner) / out.length();
    const qreal cosTheta = u1.x() * u2.x() + u1.y() * u2.y();
    // Rounding can push the cosine just past 1 or -1, where acos gives NaN.
    const qreal theta = std::acos(std::clamp(cosTheta, -1.0, 1.0));
    // At 0 the tangent distance has no finite value, and at pi the two unit vectors cancel and
    // leave no bisector.
    if (theta < 1e-9 || std::abs(theta - M_PI) < 1e-9) {
        path.lineTo(corner);
        return;
    }
    const qreal tangentDistance = radius / std::tan(theta / 2);
    const QPointF t1 = corner + u1 * tangentDistance;
    const QPointF t2 = corner + u2 * tangentDistance;
    QPointF bisector = u1 + u2;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF centre = corner + bisector * (radius / std::sin(theta / 2));

    path.lineTo(t1);
    // Angles in the y-up sense of appendArc; the sweep takes the short way round.
    const qreal a1 = qRadiansToDegrees(std::atan2(t1.y() - centre.y(), t1.x() - centre.x()));
    const qreal a2 = qRadiansToDegrees(std::atan2(t2.y() - centre.y(), t2.x() - centre.x()));
    qreal sweep = a2 - a1;
    // Angles of 170 and -100 differ by -270, which becomes a sweep of 90.
    while (sweep > 180)
        sweep -= 360;
    while (sweep < -180)
        sweep += 360;
    appendArc(path, centre, radius, a1, sweep);
}

bool YUpGeometry::containsRect(const QRectF &outer, const QRectF &inner)
{
    if (inner.width() <= 0 || inner.height() <= 0)
        return false;
    return inner.left() >= outer.left() && inner.top() >= outer.top()
        && inner.right() <= outer.right() && inner.bottom() <= outer.bottom();
}

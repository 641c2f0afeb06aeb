#include "widgets/RoundedRectPath.h"

#include "widgets/YUpGeometry.h"

QPainterPath RoundedRectPath::newPathForRoundedRect(const QRectF &r, qreal radius)
{
    // Pure geometry: the same numbers give the same outline in either orientation, with
    // "min y" the edge at the smaller y.
    const QRectF inner = r.adjusted(radius, radius, -radius, -radius);
    QPainterPath path;
    path.moveTo(inner.left(), r.top());
    path.lineTo(inner.right(), r.top());
    YUpGeometry::appendArcThroughCorner(path, {r.right(), r.top()}, {r.right(), inner.top()}, radius);
    path.lineTo(r.right(), inner.bottom());
    YUpGeometry::appendArcThroughCorner(path, {r.right(), r.bottom()}, {inner.right(), r.bottom()}, radius);
    path.lineTo(inner.left(), r.bottom());
    YUpGeometry::appendArcThroughCorner(path, {r.left(), r.bottom()}, {r.left(), inner.bottom()}, radius);
    path.lineTo(r.left(), inner.top());
    YUpGeometry::appendArcThroughCorner(path, {r.left(), r.top()}, {inner.left(), r.top()}, radius);
    path.closeSubpath();
    return path;
}

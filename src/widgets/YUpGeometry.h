#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

// The popover, overlay and box formulas of the widget kit are written for a y-up plane
// (origin bottom-left, angles counter-clockwise). Qt's widgets are y-down. These helpers are
// the one place where the two meet: shapes are built with y-up numbers and flipped once.
class YUpGeometry {
public:
    // The same rectangle measured from the other edge of a container `height` tall.
    // Flipping twice gives the rectangle back.
    static QRectF flipped(const QRectF &rect, qreal height);
    static QPointF flipped(const QPointF &point, qreal height);

    // Maps a path built with y-up numbers into a y-down area `height` tall.
    static QTransform toYDown(qreal height);

    // Appends a circular arc round `centre` starting at `startDegrees` and turning
    // `sweepDegrees` (positive is counter-clockwise in the y-up plane). Like the usual
    // path arc operations it first draws a line from the current point to the arc's start.
    static void appendArc(QPainterPath &path, const QPointF &centre, qreal radius,
                          qreal startDegrees, qreal sweepDegrees);

    // Appends a tangent arc: a line from the current point towards `corner`, rounded with
    // `radius` so that it ends on the line from `corner` to `towards`. Collinear points (or
    // a radius of 0) give a plain line to `corner`.
    static void appendArcThroughCorner(QPainterPath &path, const QPointF &corner,
                                       const QPointF &towards, qreal radius);

    // Whole containment as the placement rules use it: `inner` must not be empty and must
    // not reach beyond `outer` on any side (edges may touch).
    static bool containsRect(const QRectF &outer, const QRectF &inner);
};

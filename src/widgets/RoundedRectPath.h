#pragma once

#include <QPainterPath>
#include <QRectF>

// A rounded rectangle outline built from tangent arcs at the four corners, starting on the
// first edge just past the first corner.
class RoundedRectPath {
public:
    static QPainterPath newPathForRoundedRect(const QRectF &rect, qreal radius);
};

#pragma once

#include <QPainterPath>
#include <QPointF>
#include <array>

// Arrow-shaped outlines: a bar of the tail width ending in a head.
class ArrowPath {
public:
    // The arrow from `from` to `to`. A head width and length of 0 give a plain bar of the
    // tail width. Points that coincide give an empty path (there is no direction).
    static QPainterPath bezierPathWithArrow(const QPointF &from, const QPointF &to, qreal tailWidth,
                                            qreal headWidth, qreal headLength);
    // The seven outline points of an arrow lying on the positive x axis from 0 to `length`.
    static std::array<QPointF, 7> axisAlignedArrowPoints(qreal length, qreal tailWidth,
                                                         qreal headWidth, qreal headLength);
};

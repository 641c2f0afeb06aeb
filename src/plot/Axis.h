#pragma once

#include "plot/PlotStyles.h"

#include <QList>
#include <QString>
#include <optional>

// One axis of a graph: its line, the labels and major ticks it was given (no automatic
// labelling), grid lines across the plot area and a title. The axis crosses the other axis
// at `orthogonalPosition` (data units) unless it is pinned at a fixed offset in points
// from the plot area's lower (x: bottom, y: left) edge.
class Axis {
public:
    enum class Coordinate { X, Y };
    enum class TickDirection { None, Positive, Negative };

    struct Label {
        QString text;
        double tickLocation = 0.0;
        // Points from the axis line: positive away from the plot (below an x axis, left of a
        // y axis), negative into it.
        double offset = 0.0;
        // Placement across the axis: Qt::AlignVCenter (y axis) or Qt::AlignHCenter (x axis)
        // centres the label on its tick; otherwise the label's near edge is at the offset.
        Qt::Alignment alignment = Qt::AlignCenter;
        // Of labels that would overlap, a higher priority stays (a year before its months).
        int priority = 0;
    };

    explicit Axis(Coordinate coordinate) : m_coordinate(coordinate) {}
    Coordinate coordinate() const { return m_coordinate; }

    LineStyle axisLineStyle{0.0, Qt::transparent, {}};
    LineStyle majorTickLineStyle{0.0, Qt::transparent, {}};
    LineStyle majorGridLineStyle{0.0, Qt::transparent, {}};
    double majorTickLength = 0.0;
    TickDirection tickDirection = TickDirection::None;
    QList<double> majorTickLocations;

    QList<Label> axisLabels;
    TextStyle labelTextStyle;
    // Labels drawn outside the plot area on an x axis step down in size, to a readable floor,
    // until every one of them fits beside its neighbours, before any gives way.
    bool labelsShrinkToFit = false;
    QPointF labelShadowOffset;  // y-up points; (0, 0) with no shadow colour: no shadow
    QColor labelShadowColor = Qt::transparent;

    QString title;
    TextStyle titleTextStyle;
    double titleOffset = 0.0;

    double orthogonalPosition = 0.0;
    std::optional<double> pinnedLowerOffset;
    bool hidden = false;

private:
    Coordinate m_coordinate;
};

#pragma once

#include "plot/PieChart.h"
#include "plot/PlotRange.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>

// The laid-out graph before painting, in the host's (y-down) coordinates: where the plot
// area is, every text placed, every bar and slice, and the ranges drawn. Tests read it
// instead of pixels.
struct GraphScene {
    struct Text {
        QString owner; // "title", "x", "y", "legend" or a pie plot's identifier
        QString text;
        QRectF rect;
        // A turned text's corners; empty for an upright one, which fills its rect.
        QPolygonF shape;
        // The point size it is drawn at, where smaller than its style's; 0 for the style's own.
        double fontSize = 0.0;
        // The font it is drawn in.
        QFont font;
    };

    QRectF bounds;
    QRectF plotArea;
    QString title;
    QRectF titleRect;
    QList<Text> texts;
    PlotRange xRange;
    PlotRange yRange;
    std::optional<double> xAxisLine; // y of the x axis line, when drawn
    std::optional<double> yAxisLine; // x of the y axis line (drawn or not: where labels hang)
    QHash<QString, QList<QRectF>> barRects;          // per bar plot, in record order
    QHash<QString, QList<PieChart::Slice>> slices;    // per pie
    QHash<QString, QList<std::optional<QPointF>>> points; // per scatter plot, in record order

    QStringList textsOf(const QString &owner) const
    {
        QStringList result;
        for (const Text &t : texts)
            if (t.owner == owner)
                result << t.text;
        return result;
    }
};

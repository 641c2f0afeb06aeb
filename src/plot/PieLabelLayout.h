#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <functional>

// Where a pie's slice labels go so that every one can be read: the largest radius (up to
// the one asked for, down to a floor) at which every label lies inside the plot area; at the
// floor, labels that still stand out are elided with "…"; a label that would overlap one
// placed before it (or a rectangle to keep clear, such as a legend) is left out. Labels
// stand beyond the rim along their slice's middle direction, turned along the radius or
// upright. Device coordinates (y down), origin at the plot area's top-left.
class PieLabelLayout {
public:
    struct Label {
        int index = 0;
        QString text;
        double midAngle = 0.0; // radians, y-up, 0 along +x
    };
    struct Placement {
        int index = 0;
        QString text;         // as drawn: the label's text or its elided form
        QPointF centre;       // of the text
        double rotation = 0.0; // degrees, as QPainter::rotate takes them
        QSizeF size;          // of the upright text
        QPolygonF shape;      // the text's four corners as placed
    };
    struct Result {
        double radius = 0.0;
        QList<Placement> labels;
    };
    using Measure = std::function<QSizeF(const QString &text)>;
    using Elide = std::function<QString(const QString &text, double width)>;

    struct Parameters {
        QRectF area;
        QPointF centre;
        double radius = 0.0;
        double floor = 0.0;
        double offset = 0.0;
        bool turned = false;
        QList<QRectF> keepClear;
    };

    static Result fit(const QList<Label> &labels, const Parameters &parameters, const Measure &measure,
                      const Elide &elide);

    // The label's corners at `radius`.
    static Placement place(const Label &label, const QString &text, const QSizeF &size, double radius,
                           const Parameters &parameters);
    static bool inside(const QPolygonF &shape, const QRectF &area);
    // Whether two convex quadrilaterals share more than an edge.
    static bool overlap(const QPolygonF &a, const QPolygonF &b);
};

#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <functional>

// Where a pie's slice labels go so that every one can be read: the largest radius (up to
// the one asked for, down to a floor) at which every label lies inside the plot area; at the
// floor, labels that still stand out have their name shortened with "…" (never their
// figures), or, where not a letter of it fits beside them, show their name alone, whole or
// shortened: a label always names its slice. The largest slices' labels are placed first;
// a label that would overlap one placed before it (or a rectangle to keep clear, such as a
// legend) is left out, or where asked, slides along the rim or further out, upright, to the
// nearest free place with a line back to its slice. Labels
// stand beyond the rim along their
// slice's middle direction, turned along the radius or upright; a turned label that finds
// no room along its radius stands upright, which needs less of it. Device coordinates (y
// down), origin at the plot area's top-left.
class PieLabelLayout {
public:
    struct Label {
        int index = 0;
        QString text;
        double midAngle = 0.0; // radians, y-up, 0 along +x
        // The part of `text` that is a name and may be shortened; the rest (amount, share)
        // is kept whole. A length of -1: the whole text; 0: nothing may be shortened.
        qsizetype nameStart = 0;
        qsizetype nameLength = -1;
        // The slice's size: where labels crowd, the larger slices' are placed first.
        double share = 0.0;
        // Shorter forms of the figures around the name (see PieLabelText).
        QList<std::pair<QString, QString>> shorterFigures{};
        // `text` with its name shortened to `name`.
        QString withName(const QString &name) const;
        QString name() const { return nameLength < 0 ? text : text.mid(nameStart, nameLength); }
        // The label with `figures` before and after its name.
        Label withFigures(const std::pair<QString, QString> &figures) const;
    };
    struct Placement {
        int index = 0;
        QString text;         // as drawn: the label's text or its elided form
        QPointF centre;       // of the text
        double rotation = 0.0; // degrees, as QPainter::rotate takes them
        QSizeF size;          // of the upright text
        QPolygonF shape;      // the text's four corners as placed
        QPolygonF leader;     // from the slice's rim to a label slid away from it; empty if none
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
        // A label crowded by another slides aside rather than being left out.
        bool moveCrowded = false;
    };

    static Result fit(const QList<Label> &labels, const Parameters &parameters, const Measure &measure,
                      const Elide &elide);

    // The label's corners at `radius`.
    static Placement place(const Label &label, const QString &text, const QSizeF &size, double radius,
                           const Parameters &parameters);
    static Placement place(const Label &label, const QString &text, const QSizeF &size, double radius,
                           const Parameters &parameters, bool turned);
    static bool inside(const QPolygonF &shape, const QRectF &area);
    // Whether two convex quadrilaterals share more than an edge.
    static bool overlap(const QPolygonF &a, const QPolygonF &b);
    // Whether a line of segments runs through a convex quadrilateral (more than touching it).
    static bool crosses(const QPolygonF &line, const QPolygonF &shape);
};

#include "plot/PieLabelLayout.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Rounding of the text's own measure: a label that touches the edge is still inside.
constexpr double Tolerance = 0.5;
constexpr int RadiusSteps = 14;
constexpr int WidthSteps = 10;

// The extent of a shape along an axis.
std::pair<double, double> project(const QPolygonF &shape, const QPointF &axis)
{
    double low = INFINITY, high = -INFINITY;
    for (const QPointF &p : shape) {
        const double d = p.x() * axis.x() + p.y() * axis.y();
        low = std::min(low, d);
        high = std::max(high, d);
    }
    return {low, high};
}
} // namespace

PieLabelLayout::Placement PieLabelLayout::place(const Label &label, const QString &text, const QSizeF &size,
                                                double radius, const Parameters &parameters)
{
    const double c = std::cos(label.midAngle), s = std::sin(label.midAngle);
    // The text stands wholly beyond the rim: its centre moves out by half its extent along
    // the slice's middle direction, which for a turned label is half its width.
    const double outward = parameters.turned ? size.width() / 2.0
                                             : std::fabs(c) * size.width() / 2.0 + std::fabs(s) * size.height() / 2.0;
    const double distance = radius + parameters.offset + (parameters.offset >= 0.0 || parameters.turned ? outward : 0.0);
    Placement placement;
    placement.index = label.index;
    placement.text = text;
    placement.size = size;
    placement.centre = parameters.centre + QPointF(c * distance, -s * distance);
    // Device angles turn the other way round (y down); the left half reads inward.
    placement.rotation = parameters.turned ? -label.midAngle * 180.0 / M_PI + (c < 0.0 ? 180.0 : 0.0) : 0.0;
    QTransform transform;
    transform.translate(placement.centre.x(), placement.centre.y());
    transform.rotate(placement.rotation);
    placement.shape = transform.map(QPolygonF(QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height())));
    return placement;
}

bool PieLabelLayout::inside(const QPolygonF &shape, const QRectF &area)
{
    const QRectF allowed = area.adjusted(-Tolerance, -Tolerance, Tolerance, Tolerance);
    return std::all_of(shape.begin(), shape.end(), [&](const QPointF &p) { return allowed.contains(p); });
}

bool PieLabelLayout::overlap(const QPolygonF &a, const QPolygonF &b)
{
    if (!a.boundingRect().intersects(b.boundingRect()))
        return false;
    // Separating axes: the edge normals of both shapes.
    for (const QPolygonF *shape : {&a, &b}) {
        for (int i = 0; i < shape->size(); ++i) {
            const QPointF edge = shape->at((i + 1) % shape->size()) - shape->at(i);
            const QPointF axis(-edge.y(), edge.x());
            if (axis.isNull())
                continue;
            const auto [aLow, aHigh] = project(a, axis);
            const auto [bLow, bHigh] = project(b, axis);
            const double length = std::hypot(axis.x(), axis.y());
            if ((aHigh - bLow) / length <= Tolerance || (bHigh - aLow) / length <= Tolerance)
                return false;
        }
    }
    return true;
}

PieLabelLayout::Result PieLabelLayout::fit(const QList<Label> &labels, const Parameters &parameters,
                                           const Measure &measure, const Elide &elide)
{
    QList<QSizeF> sizes;
    for (const Label &label : labels)
        sizes << measure(label.text);
    auto allInside = [&](double radius) {
        for (int i = 0; i < labels.size(); ++i)
            if (!inside(place(labels[i], labels[i].text, sizes[i], radius, parameters).shape, parameters.area))
                return false;
        return true;
    };

    Result result;
    const double floor = std::min(parameters.floor, parameters.radius);
    result.radius = parameters.radius;
    if (!allInside(parameters.radius)) {
        // The largest radius that keeps every label inside, found by halving.
        double low = floor, high = parameters.radius;
        if (allInside(low)) {
            for (int step = 0; step < RadiusSteps; ++step) {
                const double middle = (low + high) / 2.0;
                (allInside(middle) ? low : high) = middle;
            }
        }
        result.radius = low;
    }

    for (int i = 0; i < labels.size(); ++i) {
        Placement placement = place(labels[i], labels[i].text, sizes[i], result.radius, parameters);
        if (!inside(placement.shape, parameters.area)) {
            // Only at the floor: the longest elided text that fits, if any does.
            double low = 0.0, high = sizes[i].width();
            std::optional<Placement> best;
            for (int step = 0; step < WidthSteps; ++step) {
                const double width = (low + high) / 2.0;
                const QString text = elide(labels[i].text, width);
                const Placement trial = place(labels[i], text, measure(text), result.radius, parameters);
                if (inside(trial.shape, parameters.area)) {
                    low = width;
                    best = trial;
                } else {
                    high = width;
                }
            }
            if (!best || best->text.isEmpty() || best->text == QStringLiteral("\u2026"))
                continue;
            placement = *best;
        }
        const bool blocked =
            std::any_of(result.labels.begin(), result.labels.end(),
                        [&](const Placement &other) { return overlap(other.shape, placement.shape); }) ||
            std::any_of(parameters.keepClear.begin(), parameters.keepClear.end(),
                        [&](const QRectF &clear) { return overlap(QPolygonF(clear), placement.shape); });
        if (!blocked)
            result.labels << placement;
    }
    return result;
}

#include "plot/PieLabelLayout.h"

#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

namespace {
// Rounding of the text's own measure: a label that touches the edge is still inside.
constexpr double Tolerance = 0.5;
constexpr int RadiusSteps = 14;
constexpr int WidthSteps = 10;
// How far a crowded label may slide along the rim, in steps of two degrees either way, at
// most: its line back must not cut across the ring either.
constexpr double SlideStep = M_PI / 90.0;
constexpr int SlideSteps = 30;
// And how many rows further out.
constexpr int PushSteps = 3;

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

QString PieLabelLayout::Label::withName(const QString &shortened) const
{
    if (nameLength < 0)
        return shortened;
    return text.left(nameStart) + shortened + text.mid(nameStart + nameLength);
}

PieLabelLayout::Label PieLabelLayout::Label::withFigures(const std::pair<QString, QString> &figures) const
{
    Label label = *this;
    const QString own = name();
    label.text = figures.first + own + figures.second;
    label.nameStart = figures.first.size();
    label.nameLength = own.size();
    label.shorterFigures.clear();
    return label;
}

PieLabelLayout::Placement PieLabelLayout::place(const Label &label, const QString &text, const QSizeF &size,
                                                double radius, const Parameters &parameters)
{
    return place(label, text, size, radius, parameters, parameters.turned);
}

PieLabelLayout::Placement PieLabelLayout::place(const Label &label, const QString &text, const QSizeF &size,
                                                double radius, const Parameters &given, bool turned)
{
    Parameters parameters = given;
    parameters.turned = turned;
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

bool PieLabelLayout::crosses(const QPolygonF &line, const QPolygonF &shape)
{
    for (qsizetype i = 1; i < line.size(); ++i)
        if (overlap(QPolygonF({line.at(i - 1), line.at(i)}), shape))
            return true;
    return false;
}

PieLabelLayout::Result PieLabelLayout::fit(const QList<Label> &labels, const Parameters &parameters,
                                           const Measure &measure, const Elide &elide)
{
    QList<QSizeF> sizes;
    for (const Label &label : labels)
        sizes << measure(label.text);
    // The label whole at `radius`: turned where it is asked for and fits, else upright.
    auto whole = [&](int i, double radius) -> std::optional<Placement> {
        for (bool turned : {parameters.turned, false}) {
            Placement placement = place(labels[i], labels[i].text, sizes[i], radius, parameters, turned);
            if (inside(placement.shape, parameters.area))
                return placement;
            if (!turned)
                break;
        }
        return std::nullopt;
    };
    auto allInside = [&](double radius) {
        for (int i = 0; i < labels.size(); ++i)
            if (!whole(i, radius))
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

    const QString ellipsis = QStringLiteral("\u2026");
    // The longest shortened name that fits, if a letter of it does, composed into a text
    // by `compose` (beside the figures, which stay whole, or alone).
    const auto shortenedFit = [&](int i, const std::function<QString(const QString &)> &compose,
                                  std::optional<Placement> &placement) {
        const QString name = labels[i].name();
        for (bool turned : {parameters.turned, false}) {
            double low = 0.0, high = measure(name).width();
            for (int step = 0; step < WidthSteps; ++step) {
                const double width = (low + high) / 2.0;
                const QString shortened = elide(name, width);
                const bool empty = shortened.isEmpty() || shortened == ellipsis;
                const QString text = compose(shortened);
                const Placement trial = place(labels[i], text, measure(text), result.radius, parameters, turned);
                if (empty) {
                    // Not a letter at this width: a wider one may still fit.
                    low = width;
                } else if (inside(trial.shape, parameters.area)) {
                    low = width;
                    if (!placement || trial.text.size() > placement->text.size())
                        placement = trial;
                } else {
                    high = width;
                }
            }
            if (!turned)
                break;
        }
    };
    // The largest slices are labelled first: where labels crowd, theirs stay.
    QList<int> order(labels.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return labels[a].share > labels[b].share; });
    // `text` in the label's place at the floor, turned where asked and it fits, else upright.
    const auto wholeText = [&](int i, const QString &text) -> std::optional<Placement> {
        for (bool turned : {parameters.turned, false}) {
            const Placement trial = place(labels[i], text, measure(text), result.radius, parameters, turned);
            if (inside(trial.shape, parameters.area))
                return trial;
            if (!turned)
                break;
        }
        return std::nullopt;
    };
    for (int i : std::as_const(order)) {
        std::optional<Placement> placement = whole(i, result.radius);
        const QString name = labels[i].name();
        if (!placement && name.isEmpty()) {
            // Figures alone: in a shorter form, whole in meaning, where they are too wide.
            for (const auto &figures : labels[i].shorterFigures)
                if (!placement)
                    placement = wholeText(i, labels[i].withFigures(figures).text);
        }
        if (!placement && !name.isEmpty()) {
            // Only at the floor: the name shortened beside its figures; then beside the
            // figures in shorter forms, so that a label keeps its whole amount where a unit
            // makes room; where not a letter of the name fits beside any, the name alone,
            // whole or shortened: a label always names its slice.
            shortenedFit(i, [&](const QString &shortened) { return labels[i].withName(shortened); }, placement);
            for (const auto &figures : labels[i].shorterFigures) {
                if (placement)
                    break;
                const Label shorter = labels[i].withFigures(figures);
                placement = wholeText(i, shorter.text);
                if (!placement)
                    shortenedFit(i, [&](const QString &shortened) { return shorter.withName(shortened); }, placement);
            }
            for (bool turned : {parameters.turned, false}) {
                if (placement || labels[i].nameLength <= 0)
                    break;
                const Placement trial = place(labels[i], name, measure(name), result.radius, parameters, turned);
                if (inside(trial.shape, parameters.area))
                    placement = trial;
            }
            if (!placement && labels[i].nameLength > 0)
                shortenedFit(i, [](const QString &shortened) { return shortened; }, placement);
        }
        if (!placement)
            continue;
        // A place is taken by a label there or by another label's line running through it;
        // a label's own line must not run through another label either.
        const auto blocked = [&](const Placement &trial) {
            return std::any_of(result.labels.begin(), result.labels.end(),
                               [&](const Placement &other) {
                                   return overlap(other.shape, trial.shape) ||
                                          (!other.leader.isEmpty() && crosses(other.leader, trial.shape)) ||
                                          (!trial.leader.isEmpty() && crosses(trial.leader, other.shape));
                               }) ||
                   std::any_of(parameters.keepClear.begin(), parameters.keepClear.end(),
                               [&](const QRectF &clear) { return overlap(QPolygonF(clear), trial.shape); });
        };
        if (!blocked(*placement)) {
            result.labels << *placement;
            continue;
        }
        if (!parameters.moveCrowded)
            continue;
        // Thin neighbouring slices crowd each other's labels: the label slides along the rim,
        // upright, and further out, to the nearest free place, its figures alone where the
        // whole label finds none; a line leads back to its slice.
        const auto rim = [&](double angle, double radius) {
            return parameters.centre + QPointF(std::cos(angle) * radius, -std::sin(angle) * radius);
        };
        // A place whose line runs through another label is taken only where no place with a
        // clear line is found: then the label stands there without its line.
        const auto slide = [&](const QString &text, bool clearLine) -> std::optional<Placement> {
            const QSizeF size = measure(text);
            for (int push = 0; push <= PushSteps; ++push) {
                const double radius = result.radius + push * (size.height() + 1.0);
                // The line runs out from the slice, then along a chord at the label's
                // distance, which clears the ring while the turn is at most this.
                const double elbow = radius + std::max(0.0, parameters.offset);
                const double widest = elbow > 0.0 ? 2.0 * std::acos(std::min(1.0, result.radius / elbow)) : 0.0;
                for (int step = push == 0 ? 1 : 0; step <= SlideSteps && step * SlideStep <= widest; ++step) {
                    for (const double side : {1.0, -1.0}) {
                        Label moved = labels[i];
                        moved.midAngle += side * step * SlideStep;
                        Placement trial = place(moved, text, size, radius, parameters, false);
                        if (clearLine)
                            trial.leader = QPolygonF({rim(labels[i].midAngle, result.radius),
                                                      rim(labels[i].midAngle, elbow), rim(moved.midAngle, elbow)});
                        if (inside(trial.shape, parameters.area) && !blocked(trial))
                            return trial;
                    }
                }
            }
            return std::nullopt;
        };
        const QString nameAlone = labels[i].nameLength > 0 ? name : QString();
        std::optional<Placement> slid;
        for (const bool clearLine : {true, false}) {
            slid = slide(placement->text, clearLine);
            if (!slid && !nameAlone.isEmpty() && nameAlone != placement->text)
                slid = slide(nameAlone, clearLine);
            if (slid)
                break;
        }
        if (slid)
            result.labels << *slid;
    }
    // In the slices' order, whichever was placed first.
    std::stable_sort(result.labels.begin(), result.labels.end(),
                     [](const Placement &a, const Placement &b) { return a.index < b.index; });
    return result;
}

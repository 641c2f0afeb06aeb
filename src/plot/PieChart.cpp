#include "plot/PieChart.h"

#include "platform/FittedFigure.h"

#include "plot/PlotPainting.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

// A page sets the radii on every resize and tab change: an unchanged one keeps the drawing.
void PieChart::setPieRadius(double radius)
{
    if (radius == m_radius)
        return;
    m_radius = radius;
    setNeedsDisplay();
}

void PieChart::setPieInnerRadius(double radius)
{
    if (radius == m_hole)
        return;
    m_hole = radius;
    setNeedsDisplay();
}
void PieChart::setCenterAnchor(const QPointF &anchor) { m_anchor = anchor; setNeedsDisplay(); }
void PieChart::setStartAngle(double radians) { m_startAngle = radians; setNeedsDisplay(); }
void PieChart::setSliceDirection(Direction direction) { m_direction = direction; setNeedsDisplay(); }
void PieChart::setKeepsLabelsInside(bool on)
{
    m_keepLabelsInside = on;
    m_layoutCache.reset();
    setNeedsDisplay();
}
void PieChart::setMovesCrowdedLabels(bool on)
{
    m_moveCrowdedLabels = on;
    m_layoutCache.reset();
    setNeedsDisplay();
}
void PieChart::setOverlayFill(const Fill &fill) { m_overlay = fill; setNeedsDisplay(); }

void PieChart::setLabelRotationRelativeToRadius(bool on)
{
    m_rotateLabels = on;
    setNeedsDisplay();
}

void PieChart::setBorderLineStyle(const LineStyle &style) { m_border = style; setNeedsDisplay(); }
void PieChart::setLabelOffset(double offset) { m_labelOffset = offset; setNeedsDisplay(); }
void PieChart::setLabelTextStyle(const TextStyle &style)
{
    m_labelStyle = style;
    m_layoutCache.reset();
    m_laidOutLabels.clear();
    m_labelPictures.clear();
    setNeedsDisplay();
}
void PieChart::setLabelShadow(const Shadow &shadow)
{
    m_labelShadow = shadow;
    m_labelPictures.clear();
    setNeedsDisplay();
}

void PieChart::reloadData()
{
    Plot::reloadData();
    // The labels' texts may change with the data.
    m_layoutCache.reset();
    m_laidOutLabels.clear();
    m_labelPictures.clear();
    // A pie has one field: the slice's value, read as field 0.
    for (int i = 0; i < m_x.size(); ++i) {
        m_y[i] = m_x[i];
        m_x[i] = std::nullopt;
    }
}

QList<PieChart::Slice> PieChart::slices() const
{
    double total = 0.0;
    for (const std::optional<double> &v : m_y)
        if (v && *v > 0.0)
            total += *v;
    QList<Slice> result;
    if (total <= 0.0)
        return result;
    const double sign = m_direction == Direction::Clockwise ? -1.0 : 1.0;
    double angle = m_startAngle;
    for (int i = 0; i < m_y.size(); ++i) {
        if (!m_y[i] || *m_y[i] <= 0.0)
            continue;
        const double sweep = sign * 2.0 * M_PI * (*m_y[i] / total);
        result.append({i, angle, angle + sweep});
        angle += sweep;
    }
    return result;
}

QPointF PieChart::centre(const PlotDrawContext &context) const
{
    return {m_anchor.x() * context.area.width(), m_anchor.y() * context.area.height()};
}

std::optional<QPointF> PieChart::sliceMiddle(int index, const PlotDrawContext &context) const
{
    for (const Slice &slice : slices()) {
        if (slice.index != index)
            continue;
        const double mid = (slice.startAngle + slice.endAngle) / 2.0;
        const double r = (drawnRadius(context) + drawnInnerRadius(context)) / 2.0;
        return centre(context) + QPointF(std::cos(mid) * r, std::sin(mid) * r);
    }
    return std::nullopt;
}

namespace {

// A ring between two circles about `c` (a disc when `inner` is 0); even-odd filled.
QPainterPath ring(const QPointF &c, double outer, double inner)
{
    QPainterPath path;
    path.addEllipse(c, outer, outer);
    if (inner > 0.0)
        path.addEllipse(c, inner, inner);
    return path;
}

// A slice of the ring between `inner` and `outer` (a pie slice when `inner` is 0), from
// `startDeg` over `sweepDeg` (Qt's arc angles: degrees, anticlockwise on screen). Built
// from its arcs directly: subtracting the hole from a pie slice is a path boolean, many
// times dearer to compute than the slice is to fill.
QPainterPath ringSector(const QPointF &c, double outer, double inner, double startDeg, double sweepDeg)
{
    if (std::fabs(sweepDeg) >= 360.0 - 1e-9)
        return ring(c, outer, inner);
    const QRectF outerRect(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
    QPainterPath path;
    if (inner <= 0.0) {
        path.moveTo(c);
        path.arcTo(outerRect, startDeg, sweepDeg);
    } else {
        const QRectF innerRect(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
        path.arcMoveTo(outerRect, startDeg);
        path.arcTo(outerRect, startDeg, sweepDeg);
        path.arcTo(innerRect, startDeg + sweepDeg, -sweepDeg);
    }
    path.closeSubpath();
    return path;
}

} // namespace

const QStaticText &PieChart::laidOutLabel(const QString &text, const QFont &font) const
{
    const QString key = text + QLatin1Char('\x1f') + font.key();
    auto it = m_laidOutLabels.find(key);
    if (it == m_laidOutLabels.end()) {
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), font);
        it = m_laidOutLabels.insert(key, laidOut);
    }
    return *it;
}

const QImage &PieChart::labelPicture(const QString &text, const QFont &font, qreal scale) const
{
    const QString key = text + QLatin1Char('\x1f') + font.key() + QLatin1Char('@') + QString::number(scale, 'g', 4);
    auto it = m_labelPictures.find(key);
    if (it != m_labelPictures.end())
        return *it;
    const QStaticText &label = laidOutLabel(text, font);
    // The shadow's offset is y-up: it falls to the right and downwards for (1, -1).
    const QPointF shadowAt(m_labelShadow.offset.x(), -m_labelShadow.offset.y());
    const QRectF textRect(QPointF(0, 0), label.size());
    QRectF bounds = textRect;
    if (m_labelShadow.isVisible())
        bounds |= textRect.translated(shadowAt);
    QImage picture((bounds.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.translate(-bounds.topLeft());
        if (m_labelShadow.isVisible()) {
            p.setPen(m_labelShadow.color);
            p.drawStaticText(shadowAt, label);
        }
        p.setPen(m_labelStyle.color);
        p.drawStaticText(QPointF(0, 0), label);
    }
    // Where the text's own top-left corner lies in the picture, kept with it as its offset.
    picture.setOffset(QPoint(qRound(-bounds.left() * scale), qRound(-bounds.top() * scale)));
    return *m_labelPictures.insert(key, picture);
}

namespace {
// The smallest radius labels may shrink a pie to, as a share of the radius asked for.
constexpr double FloorShare = 0.45;
constexpr double SmallestFloor = 24.0;
// The slices whose labels are kept whole before any is left smaller, as a share of the pie.
constexpr double LargestSliceShare = 0.1;

// Whether `shown` keeps the figures of `label`, as given or in a shorter form, around its
// name or a shortened one.
bool keepsFigures(const PieLabelLayout::Label &label, const QString &shown)
{
    const QString name = label.name();
    QList<std::pair<QString, QString>> forms{{label.text.left(label.nameStart), label.text.mid(label.nameStart + name.size())}};
    forms << label.shorterFigures;
    return std::any_of(forms.begin(), forms.end(), [&](const std::pair<QString, QString> &form) {
        return shown.startsWith(form.first) && shown.endsWith(form.second)
               && shown.size() >= form.first.size() + form.second.size() + (name.isEmpty() ? 0 : 1);
    });
}
} // namespace

bool PieChart::largestCarryFigures(const QList<PieLabelLayout::Label> &labels,
                                   const QList<PieLabelLayout::Placement> &placed)
{
    for (const PieLabelLayout::Label &label : labels) {
        // A label of a name alone has no figures to keep.
        if (label.share < LargestSliceShare * 2.0 * M_PI || label.nameLength < 0 || label.name() == label.text)
            continue;
        const auto found = std::find_if(placed.begin(), placed.end(),
                                        [&](const PieLabelLayout::Placement &p) { return p.index == label.index; });
        if (found == placed.end() || !keepsFigures(label, found->text))
            return false;
    }
    return true;
}

bool PieChart::largestLabelsCarryFigures(const PlotDrawContext &context) const
{
    if (!m_labelSource)
        return true;
    QList<PieLabelLayout::Label> labels;
    for (const Slice &slice : slices()) {
        const PieLabelText label = m_labelSource(slice.index);
        if (!label.isEmpty())
            labels.append({slice.index, label.text, 0.0, label.nameStart, label.nameLength,
                           std::fabs(slice.endAngle - slice.startAngle), label.shorterFigures});
    }
    return largestCarryFigures(labels, labelPlacements(context));
}

const PieChart::FittedLabels &PieChart::labelLayout(const PlotDrawContext &context) const
{
    if (m_layoutCache && m_layoutCache->area == context.area && m_layoutCache->radius == m_radius &&
        m_layoutCache->offset == m_labelOffset && m_layoutCache->startAngle == m_startAngle &&
        m_layoutCache->direction == m_direction && m_layoutCache->anchor == m_anchor &&
        m_layoutCache->keepClear == context.keepClear)
        return m_layoutCache->result;
    QList<PieLabelLayout::Label> labels;
    if (m_labelSource) {
        for (const Slice &slice : slices()) {
            const PieLabelText label = m_labelSource(slice.index);
            if (!label.isEmpty())
                labels.append({slice.index, label.text, (slice.startAngle + slice.endAngle) / 2.0, label.nameStart,
                               label.nameLength, std::fabs(slice.endAngle - slice.startAngle), label.shorterFigures});
        }
    }
    PieLabelLayout::Parameters parameters;
    parameters.area = QRectF(QPointF(0, 0), context.area);
    parameters.centre = context.device(centre(context));
    // The radius asked for follows the screen; printed on a smaller page it is no larger
    // than the area holds, so that its labels have room beside it.
    const double radius = std::min(m_radius, std::min(context.area.width(), context.area.height()) / 2.0);
    parameters.radius = radius;
    parameters.floor = std::min(radius, std::max(SmallestFloor, FloorShare * radius));
    parameters.offset = m_labelOffset;
    parameters.turned = m_rotateLabels;
    parameters.keepClear = context.keepClear;
    parameters.moveCrowded = m_moveCrowdedLabels;
    const auto fitWith = [&](const PieLabelLayout::Parameters &given, const QFont &font) {
        return PieLabelLayout::fit(
            labels, given, [this, &font](const QString &text) { return laidOutLabel(text, font).size(); },
            [&font](const QString &text, double width) {
                // By whole characters: never half of a pair of code units or a mark without its letter.
                return FittedFigure::elidedByCharacters(text, font, width);
            });
    };
    const auto fitAt = [&](const QFont &font) { return fitWith(parameters, font); };
    // Where the labels of the largest slices (a tenth of the pie or more) do not stand whole
    // at the style's size, as on small paper, they step down in size to a readable floor.
    const auto largestWhole = [&](const PieLabelLayout::Result &fitted) {
        for (const PieLabelLayout::Label &label : std::as_const(labels)) {
            if (label.share < LargestSliceShare * 2.0 * M_PI)
                continue;
            const bool whole = std::any_of(fitted.labels.begin(), fitted.labels.end(),
                                           [&](const PieLabelLayout::Placement &p) {
                                               return p.index == label.index && p.text == label.text;
                                           });
            if (!whole)
                return false;
        }
        return true;
    };
    QFont font = m_labelStyle.font();
    PieLabelLayout::Result result = fitAt(font);
    const QFont floorFont = FittedFigure::floorFont(font);
    const auto sizeOf = [](const QFont &f) { return f.pointSizeF() > 0 ? f.pointSizeF() : qreal(f.pixelSize()); };
    while (!largestWhole(result) && sizeOf(font) > sizeOf(floorFont)) {
        const qreal smaller = std::max(sizeOf(floorFont), sizeOf(font) - 1.0);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(smaller);
        else
            font.setPixelSize(qRound(smaller));
        result = fitAt(font);
    }
    // The largest slices' labels keep their figures (in a shorter form where need be): where
    // at the floor and the smallest size they could keep only their names, the pie is drawn
    // smaller still, as little as it must, down to the smallest floor.
    if (!largestCarryFigures(labels, result.labels) && parameters.floor > SmallestFloor) {
        PieLabelLayout::Parameters fixed = parameters;
        const auto fitRadius = [&](double r) {
            fixed.radius = fixed.floor = r;
            return fitWith(fixed, font);
        };
        double low = std::min(radius, SmallestFloor), high = parameters.floor;
        PieLabelLayout::Result best = fitRadius(low);
        if (largestCarryFigures(labels, best.labels)) {
            constexpr int RadiusSteps = 8;
            for (int step = 0; step < RadiusSteps; ++step) {
                const double middle = (low + high) / 2.0;
                PieLabelLayout::Result trial = fitRadius(middle);
                if (largestCarryFigures(labels, trial.labels)) {
                    low = middle;
                    best = std::move(trial);
                } else {
                    high = middle;
                }
            }
            result = std::move(best);
        }
    }
    m_layoutCache = LayoutCache{context.area, m_radius, m_labelOffset, m_startAngle, m_direction, m_anchor,
                                context.keepClear, FittedLabels{std::move(result), font}};
    return m_layoutCache->result;
}

double PieChart::drawnRadius(const PlotDrawContext &context) const
{
    if (!m_keepLabelsInside)
        return m_radius;
    return labelLayout(context).radius;
}

double PieChart::drawnInnerRadius(const PlotDrawContext &context) const
{
    if (!m_keepLabelsInside || m_radius <= 0.0)
        return m_hole;
    return m_hole * drawnRadius(context) / m_radius;
}

QFont PieChart::labelFont(const PlotDrawContext &context) const
{
    return m_keepLabelsInside ? labelLayout(context).font : m_labelStyle.font();
}

QList<PieLabelLayout::Placement> PieChart::labelPlacements(const PlotDrawContext &context) const
{
    if (m_keepLabelsInside)
        return labelLayout(context).labels;
    // Every label where it falls, inside the area or not.
    QList<PieLabelLayout::Placement> placements;
    if (!m_labelSource)
        return placements;
    PieLabelLayout::Parameters parameters;
    parameters.area = QRectF(QPointF(0, 0), context.area);
    parameters.centre = context.device(centre(context));
    parameters.offset = m_labelOffset;
    parameters.turned = m_rotateLabels;
    for (const Slice &slice : slices()) {
        const QString text = m_labelSource(slice.index).text;
        if (!text.isEmpty())
            placements << PieLabelLayout::place({slice.index, text, (slice.startAngle + slice.endAngle) / 2.0}, text,
                                                laidOutLabel(text, m_labelStyle.font()).size(), m_radius, parameters);
    }
    return placements;
}

void PieChart::draw(QPainter &painter, const PlotDrawContext &context) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF c = context.device(centre(context));
    const double radius = drawnRadius(context);
    const double hole = drawnInnerRadius(context);
    const QRectF outer(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    const QList<Slice> drawn = slices();
    painter.setPen(PlotPainting::pen(m_border));
    for (const Slice &slice : drawn) {
        // Qt's arc angles are degrees, anticlockwise on screen: the same sense as y-up.
        const double startDeg = slice.startAngle * 180.0 / M_PI;
        const double sweepDeg = (slice.endAngle - slice.startAngle) * 180.0 / M_PI;
        const Fill fill = (m_fillSource ? m_fillSource(slice.index) : std::nullopt).value_or(Fill::fromColor(Qt::gray));
        painter.setBrush(PlotPainting::brush(fill, outer));
        painter.drawPath(ringSector(c, radius, hole, startDeg, sweepDeg));
    }
    if (!m_overlay.isNone() && !drawn.isEmpty()) {
        // The slices fill the whole ring, so the overlay is laid over the ring once. A
        // radial shade that starts clear leaves everything inside its start untouched: only
        // the ring beyond it is filled.
        double inner = hole;
        if (m_overlay.kind == Fill::Kind::RadialGradient && m_overlay.gradientBegin.alpha() == 0)
            inner = std::max(inner, std::clamp(m_overlay.gradientBeginPosition, 0.0, 1.0) * radius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PlotPainting::brush(m_overlay, outer));
        painter.drawPath(ring(c, radius, inner));
    }
    if (m_labelSource) {
        const QList<PieLabelLayout::Placement> placements = labelPlacements(context);
        const QFont font = labelFont(context);
        painter.setFont(font);
        for (const PieLabelLayout::Placement &placed : placements) {
            if (!placed.leader.isEmpty()) {
                painter.setPen(QPen(m_labelStyle.color, 0.8));
                painter.setBrush(Qt::NoBrush);
                painter.drawPolyline(placed.leader);
            }
            const QStaticText &label = laidOutLabel(placed.text, font);
            const QSizeF size = label.size();
            painter.save();
            painter.translate(placed.centre);
            const QPointF topLeft(-size.width() / 2, -size.height() / 2);
            if (m_rotateLabels)
                painter.rotate(placed.rotation);
            // On a printer or in a picture for one the turned label stays text.
            if (m_rotateLabels && painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster) {
                // Turned glyphs are rasterised afresh at every angle, which is slow; the
                // label is drawn once upright at the device's scale and its picture turned.
                const QTransform device = painter.deviceTransform();
                const qreal scale = std::max<qreal>(1.0, std::sqrt(std::fabs(device.determinant())));
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                const QImage &picture = labelPicture(placed.text, font, scale);
                const QPointF textOrigin(picture.offset().x() / scale, picture.offset().y() / scale);
                painter.drawImage(topLeft - textOrigin, picture);
                painter.restore();
                continue;
            }
            if (m_labelShadow.isVisible()) {
                painter.setPen(m_labelShadow.color);
                painter.drawStaticText(topLeft + QPointF(m_labelShadow.offset.x(), -m_labelShadow.offset.y()), label);
            }
            painter.setPen(m_labelStyle.color);
            painter.drawStaticText(topLeft, label);
            painter.restore();
        }
    }
    painter.restore();
}

std::optional<int> PieChart::hitTest(const QPointF &point, const PlotDrawContext &context) const
{
    const QPointF d = point - centre(context);
    const double distance = std::hypot(d.x(), d.y());
    if (distance > drawnRadius(context) || distance < drawnInnerRadius(context))
        return std::nullopt;
    const double angle = std::atan2(d.y(), d.x());
    for (const Slice &slice : slices()) {
        const double sweep = slice.endAngle - slice.startAngle;
        // How far past the slice's start the point lies, in the slices' own direction.
        double along = (angle - slice.startAngle) * (sweep < 0 ? -1.0 : 1.0);
        along = std::fmod(along, 2.0 * M_PI);
        if (along < 0)
            along += 2.0 * M_PI;
        if (along <= std::fabs(sweep))
            return slice.index;
    }
    return std::nullopt;
}

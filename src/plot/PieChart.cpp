#include "plot/PieChart.h"

#include "plot/PlotPainting.h"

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
        const double r = (m_radius + m_hole) / 2.0;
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

const QStaticText &PieChart::laidOutLabel(const QString &text) const
{
    auto it = m_laidOutLabels.find(text);
    if (it == m_laidOutLabels.end()) {
        QStaticText laidOut(text);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), m_labelStyle.font());
        it = m_laidOutLabels.insert(text, laidOut);
    }
    return *it;
}

const QImage &PieChart::labelPicture(const QString &text, qreal scale) const
{
    const QString key = text + QLatin1Char('@') + QString::number(scale, 'g', 4);
    auto it = m_labelPictures.find(key);
    if (it != m_labelPictures.end())
        return *it;
    const QStaticText &label = laidOutLabel(text);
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
        p.setFont(m_labelStyle.font());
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

void PieChart::draw(QPainter &painter, const PlotDrawContext &context) const
{
    drawAround(painter, context.device(centre(context)));
}

void PieChart::drawAround(QPainter &painter, const QPointF &c) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(c.x() - m_radius, c.y() - m_radius, 2 * m_radius, 2 * m_radius);
    const QList<Slice> drawn = slices();
    painter.setPen(PlotPainting::pen(m_border));
    for (const Slice &slice : drawn) {
        // Qt's arc angles are degrees, anticlockwise on screen: the same sense as y-up.
        const double startDeg = slice.startAngle * 180.0 / M_PI;
        const double sweepDeg = (slice.endAngle - slice.startAngle) * 180.0 / M_PI;
        const Fill fill = (m_fillSource ? m_fillSource(slice.index) : std::nullopt).value_or(Fill::fromColor(Qt::gray));
        painter.setBrush(PlotPainting::brush(fill, outer));
        painter.drawPath(ringSector(c, m_radius, m_hole, startDeg, sweepDeg));
    }
    if (!m_overlay.isNone() && !drawn.isEmpty()) {
        // The slices fill the whole ring, so the overlay is laid over the ring once. A
        // radial shade that starts clear leaves everything inside its start untouched: only
        // the ring beyond it is filled.
        double inner = m_hole;
        if (m_overlay.kind == Fill::Kind::RadialGradient && m_overlay.gradientBegin.alpha() == 0)
            inner = std::max(inner, std::clamp(m_overlay.gradientBeginPosition, 0.0, 1.0) * m_radius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PlotPainting::brush(m_overlay, outer));
        painter.drawPath(ring(c, m_radius, inner));
    }
    if (m_labelSource) {
        painter.setFont(m_labelStyle.font());
        for (const Slice &slice : drawn) {
            const QString text = m_labelSource(slice.index);
            if (text.isEmpty())
                continue;
            const QStaticText &label = laidOutLabel(text);
            const QSizeF size = label.size();
            const double mid = (slice.startAngle + slice.endAngle) / 2.0;
            // The text stands wholly beyond the rim: its centre moves out by half its
            // extent along the slice's middle direction, which for a turned label is
            // half its width.
            const double outward = m_rotateLabels ? size.width() / 2.0
                                                  : std::fabs(std::cos(mid)) * size.width() / 2.0
                                                        + std::fabs(std::sin(mid)) * size.height() / 2.0;
            const double r = m_radius + m_labelOffset + (m_labelOffset >= 0.0 || m_rotateLabels ? outward : 0.0);
            // y-up offsets from the centre, turned to the device's y-down.
            const QPointF at = c + QPointF(std::cos(mid) * r, -std::sin(mid) * r);
            painter.save();
            painter.translate(at);
            // Device angles turn the other way round (y down); the left half reads inward.
            const QPointF topLeft(-size.width() / 2, -size.height() / 2);
            if (m_rotateLabels) {
                // Turned glyphs are rasterised afresh at every angle, which is slow; the
                // label is drawn once upright at the device's scale and its picture turned.
                const QTransform device = painter.deviceTransform();
                const qreal scale = std::max<qreal>(1.0, std::sqrt(std::fabs(device.determinant())));
                painter.rotate(-mid * 180.0 / M_PI + (std::cos(mid) < 0.0 ? 180.0 : 0.0));
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                const QImage &picture = labelPicture(text, scale);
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
    if (distance > m_radius || distance < m_hole)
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

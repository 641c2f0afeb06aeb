/*
 * Plays a damped spring as plain key frames. Starting from the stopped state makes updateState()
 * sample the spring with the current parameters, take the duration from the sample count and hand
 * the samples to QVariantAnimation as key values; during the run interpolated() only blends
 * neighbouring keys. Values travel as lists of doubles: kindOf() picks the layout, components()
 * splits a value and box() rebuilds it in the same order.
 */
#include "widgets/SpringAnimation.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <cmath>

namespace {
// A spring that never settles (a NaN parameter) must not sample forever: ten minutes of
// spring time is far beyond any animation.
constexpr int MaxSamples = 600000;
} // namespace

SpringAnimation::SpringAnimation(QObject *parent) : QVariantAnimation(parent)
{
    setDurationSeconds(0.25);
}

SpringAnimation::Kind SpringAnimation::kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::Float: case QMetaType::Double:
        return Number;
    case QMetaType::QPointF: case QMetaType::QPoint: return Point;
    case QMetaType::QSizeF: case QMetaType::QSize: return Size;
    case QMetaType::QRectF: case QMetaType::QRect: return Rect;
    case QMetaType::QTransform: return AffineTransform;
    case QMetaType::QMatrix4x4: return Transform3D;
    default: return Other;
    }
}

QList<double> SpringAnimation::components(const QVariant &value, Kind kind)
{
    switch (kind) {
    case Number: return {value.toDouble()};
    case Point: { const QPointF p = value.toPointF(); return {p.x(), p.y()}; }
    case Size: { const QSizeF s = value.toSizeF(); return {s.width(), s.height()}; }
    case Rect: { const QRectF r = value.toRectF(); return {r.x(), r.y(), r.width(), r.height()}; }
    case AffineTransform: {
        const QTransform t = value.value<QTransform>();
        // Only the six affine elements are kept, in the order box() passes them to the QTransform
        // constructor; the projective ones are dropped.
        return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
    }
    case Transform3D: {
        const QMatrix4x4 m = value.value<QMatrix4x4>();
        QList<double> out;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                out << m(row, column);
        return out;
    }
    case Other: break;
    }
    return {};
}

QVariant SpringAnimation::box(const QList<double> &c, Kind kind)
{
    switch (kind) {
    case Number: return c.value(0);
    case Point: return QPointF(c.value(0), c.value(1));
    case Size: return QSizeF(c.value(0), c.value(1));
    case Rect: return QRectF(c.value(0), c.value(1), c.value(2), c.value(3));
    case AffineTransform:
        return QVariant::fromValue(QTransform(c.value(0), c.value(1), c.value(2), c.value(3), c.value(4), c.value(5)));
    case Transform3D: {
        QMatrix4x4 m;
        for (int i = 0; i < 16; ++i)
            m(i / 4, i % 4) = float(c.value(i));
        return QVariant::fromValue(m);
    }
    case Other: break;
    }
    return {};
}

double SpringAnimation::displacement(double a, double t, double b, double m, double k)
{
    if (a == 0)
        return 0;
    // Squared angular frequency of the damped swing. Stiffness 300, damping 30 and mass 5 give 60
    // - 9 = 51, so about 7.14 radians a second, under an amplitude falling as exp(-3t).
    const double squared = k / m - (b * b) / (4 * m * m);
    // Overdamped: no oscillation, only the decay.
    const double omega = squared < 0 ? 0.0 : std::sqrt(squared);
    return a * std::exp(-b * t / (2 * m)) * std::cos(omega * t);
}

QList<QVariant> SpringAnimation::valuesFromNumbers(const QList<double> &from, const QList<double> &to, const Map &map,
                                                   double k, double b, double m)
{
    QList<QVariant> values;
    const qsizetype n = from.size();
    if (n == 0)
        return values;
    QList<double> distance(n), tolerance(n), end(n), previous(n, 0.0), current(n);
    for (qsizetype i = 0; i < n; ++i) {
        // Single precision, as the spring's constants were tuned with it.
        const float d = float(to.value(i)) - float(from.at(i));
        distance[i] = d;
        tolerance[i] = std::fabs(d) * 0.0001f;
        end[i] = to.value(i);
    }
    double t = 0;
    for (int sample = 0; sample < MaxSamples; ++sample) {
        for (qsizetype i = 0; i < n; ++i)
            current[i] = from.at(i) + distance[i] - displacement(distance[i], t, b, m, k);
        bool settled = true;
        // Each component must pass both tests. A fast swing through the target passes the second
        // alone, and a turning point far from it, where the motion is slow, passes the first
        // alone.
        for (qsizetype i = 0; i < n && settled; ++i)
            settled = std::fabs(float(current[i] - previous[i])) <= tolerance[i]
                      && std::fabs(float(previous[i] - end[i])) <= tolerance[i];
        // `previous` begins at 0, so a spring from 5 to 5 stores one sample and ends on the second
        // pass, while one from 0 to 0 ends with none. updateState() handles both counts.
        if (settled)
            break;
        previous = current;
        values << map(previous);
        t += double(0.001f);
    }
    return values;
}

void SpringAnimation::setDurationSeconds(double seconds)
{
    // A length at or above the limit is ignored and the earlier duration stands, so a long spring
    // then plays all its samples within that earlier time.
    if (m_maxDuration > seconds)
        setDuration(int(std::lround(seconds * 1000)));
}

void SpringAnimation::calculateInterpolatedValues()
{
    const Kind kind = m_from.isValid() ? kindOf(m_from) : Number;
    if (kind == Other) {
        m_values.clear();
        return;
    }
    const QList<double> from = components(m_from, kind);
    QList<double> to = components(m_to, kind);
    // A missing target means all zeros. components() alone would not give that for each kind: a
    // default QTransform is the identity and a default QSizeF is -1 by -1.
    if (!m_to.isValid())
        to = QList<double>(from.size(), 0.0);
    m_values = valuesFromNumbers(from, to, [kind](const QList<double> &c) { return box(c, kind); }, m_stiffness,
                                 m_damping, m_mass);
}

void SpringAnimation::updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState)
{
    if (newState == Running && oldState == Stopped) {
        calculateInterpolatedValues();
        setDurationSeconds(m_values.size() * 0.001);
        QVariantAnimation::KeyValues keys;
        const qsizetype n = m_values.size();
        // Dividing by n - 1 puts the last sample exactly at 1: five samples lie at 0, 0.25, 0.5,
        // 0.75 and 1. A lone sample would divide by 0, so it is set at 1 and repeated at 0.
        for (qsizetype i = 0; i < n; ++i)
            keys << qMakePair(n == 1 ? 1.0 : qreal(i) / qreal(n - 1), m_values.at(i));
        if (n == 1)
            keys.prepend(qMakePair(0.0, m_values.first()));
        if (n == 0) {
            // Nothing to play: the value stays where it starts.
            const QVariant start = m_from.isValid() ? m_from : QVariant(0.0);
            keys << qMakePair(0.0, start) << qMakePair(1.0, start);
        }
        setKeyValues(keys);
    }
    QVariantAnimation::updateState(newState, oldState);
}

QVariant SpringAnimation::interpolated(const QVariant &from, const QVariant &to, qreal progress) const
{
    const Kind kind = kindOf(from);
    if (kind == Other)
        return QVariantAnimation::interpolated(from, to, progress);
    const QList<double> a = components(from, kind);
    const QList<double> b = components(to, kind);
    QList<double> out(a.size());
    // Transforms blend element by element, not by angle: halfway from the identity to a half turn,
    // m11 and m22 are both 0.
    for (qsizetype i = 0; i < a.size(); ++i)
        out[i] = a.at(i) + (b.value(i) - a.at(i)) * progress;
    return box(out, kind);
}

#pragma once

#include <QList>
#include <QVariant>
#include <QVariantAnimation>
#include <functional>

// An animation whose key values follow a damped spring from `fromValue` to `toValue`.
// The spring's closed-form position is sampled once per millisecond of spring time until
// the motion has settled; when the animation starts, those samples become its evenly
// spaced key values and its duration becomes one millisecond per sample (when that lies
// below `maxDuration`). Values may be numbers, QPointF, QSizeF, QRectF, QTransform or
// QMatrix4x4; any other kind gives no samples.
class SpringAnimation : public QVariantAnimation {
    Q_OBJECT
public:
    enum Kind { Number = 0, Point = 1, Size = 2, Rect = 3, AffineTransform = 4, Transform3D = 5, Other = 6 };
    using Map = std::function<QVariant(const QList<double> &components)>;

    explicit SpringAnimation(QObject *parent = nullptr);

    // The kind of a value and its components; boxing components back into a value.
    static Kind kindOf(const QVariant &value);
    static QList<double> components(const QVariant &value, Kind kind);
    static QVariant box(const QList<double> &components, Kind kind);

    // The damped oscillation's displacement for amplitude `a` after `t` seconds.
    static double displacement(double a, double t, double damping, double mass, double stiffness);
    // The spring samples from `from` to `to` (component lists of equal length), each
    // turned into one value by `map`.
    static QList<QVariant> valuesFromNumbers(const QList<double> &from, const QList<double> &to, const Map &map,
                                             double stiffness, double damping, double mass);

    double stiffness() const { return m_stiffness; }
    void setStiffness(double k) { m_stiffness = k; }
    double damping() const { return m_damping; }
    // A damping of 0 or below would never settle; it is taken as 1.
    void setDamping(double b) { m_damping = b > 0 ? b : 1.0; }
    double mass() const { return m_mass; }
    void setMass(double m) { m_mass = m; }
    float maxDuration() const { return m_maxDuration; }
    void setMaxDuration(float seconds) { m_maxDuration = seconds; }
    QVariant fromValue() const { return m_from; }
    void setFromValue(const QVariant &value) { m_from = value; }
    QVariant toValue() const { return m_to; }
    void setToValue(const QVariant &value) { m_to = value; }
    // Seconds; taken only when below `maxDuration`.
    void setDurationSeconds(double seconds);
    double durationSeconds() const { return duration() / 1000.0; }

    // Samples the spring from the current parameters (what starting does).
    void calculateInterpolatedValues();
    QList<QVariant> interpolatedValues() const { return m_values; }

protected:
    void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;
    QVariant interpolated(const QVariant &from, const QVariant &to, qreal progress) const override;

private:
    double m_stiffness = 300;
    double m_damping = 30;
    double m_mass = 5;
    float m_maxDuration = 999;
    QVariant m_from;
    QVariant m_to;
    QList<QVariant> m_values;
};

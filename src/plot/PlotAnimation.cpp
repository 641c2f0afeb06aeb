/*
 * Drives a callback from one value to another with a QVariantAnimation, or straight to the end
 * value when the global switch is off.
 */
#include "plot/PlotAnimation.h"

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

namespace {
bool g_enabled = true;
}

bool PlotAnimation::enabled()
{
    return g_enabled;
}

void PlotAnimation::setEnabled(bool on)
{
    g_enabled = on;
}

QVariantAnimation *PlotAnimation::animate(QObject *owner, double from, double to, int durationMs,
                                          std::function<void(double)> apply, QEasingCurve curve, int delayMs)
{
    if (!g_enabled || durationMs <= 0) {
        apply(to);
        return nullptr;
    }
    // Runs before any delay, so the start value is already in place while the timer waits.
    apply(from);
    auto *animation = new QVariantAnimation(owner);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(durationMs);
    animation->setEasingCurve(curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [apply](const QVariant &value) { apply(value.toDouble()); });
    if (delayMs <= 0) {
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return animation;
    }
    // The animation is also the timer's context, so if its owner deletes it during the delay,
    // nothing is started.
    QPointer<QVariantAnimation> guard(animation);
    QTimer::singleShot(delayMs, animation, [guard] {
        if (guard)
            guard->start(QAbstractAnimation::DeleteWhenStopped);
    });
    return animation;
}

#pragma once

#include <QEasingCurve>
#include <functional>

class QObject;
class QVariantAnimation;

// The plots' animations (fades, axis growth). One switch turns them off, for tests and
// benchmarks: every animation then jumps to its end value at once.
namespace PlotAnimation {

bool enabled();
void setEnabled(bool on);

// Runs `apply` with values from `from` to `to` over `durationMs` after `delayMs`, with the
// easing curve; ties the animation's life to `owner`, and returns it (it deletes itself once
// it has run). With animations off, `apply(to)` runs before this returns, which returns null.
QVariantAnimation *animate(QObject *owner, double from, double to, int durationMs,
                           std::function<void(double)> apply, QEasingCurve curve = QEasingCurve::Linear,
                           int delayMs = 0);

} // namespace PlotAnimation

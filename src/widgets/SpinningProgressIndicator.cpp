/*
 * Draws a ring of fading fins while progress is indeterminate, and a filling pie otherwise. A
 * timer or a worker thread runs stepLocked, which moves the bright fin on and dims the others, and
 * the repaint that follows draws a copy of the colours. Stopping only asks for a fade: the steps
 * go on until the fins reach their floor, and then actuallyStopAnimation ends them on the main
 * thread. m_mutex guards what a step shares with the main thread.
 */
#include "widgets/SpinningProgressIndicator.h"

#include "widgets/ProgressHUD.h"

#include "widgets/YUpGeometry.h"

#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QThread>
#include <QtMath>

namespace {
constexpr qreal kFinDimming = 0.85;
constexpr qreal kFloorShown = 0.15;
constexpr qreal kFloorHidden = 0.01;
// Alpha of every fin while the indicator stands still, whatever the steps left in m_finColors.
constexpr qreal kStoppedAlpha = 0.15;
// Slightly short of a full turn, as the fins have always been spaced.
constexpr qreal kTurn = 6.282185;
} // namespace

SpinningProgressIndicator::SpinningProgressIndicator(QWidget *parent)
    : QWidget(parent)
{
    for (int i = 0; i < kFinCount; ++i)
        m_finColors << QColor(Qt::white);
    m_timer.setInterval(kStepMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { updateFrame(); });
}

SpinningProgressIndicator::~SpinningProgressIndicator()
{
    // The worker uses this object's mutex and colours, so it must have ended before the members
    // go.
    stopStepping();
}

QColor SpinningProgressIndicator::color() const
{
    QMutexLocker lock(&m_mutex);
    return m_foreColor;
}

int SpinningProgressIndicator::position() const
{
    QMutexLocker lock(&m_mutex);
    return m_position;
}

QList<QColor> SpinningProgressIndicator::finColors() const
{
    QMutexLocker lock(&m_mutex);
    return m_finColors;
}

bool SpinningProgressIndicator::isStepping() const
{
    return m_timer.isActive() || m_thread;
}

// ---- stepping ----

bool SpinningProgressIndicator::stepLocked()
{
    // The caller holds m_mutex. Returns false once a fade is complete, which tells the caller to
    // end the animation.
    const int count = int(m_finColors.size());
    if (count == 0)
        return true;
    m_position = m_position - 1;
    if (m_position < 0)
        m_position = count - 1;
    const qreal floor = m_displayedWhenStopped ? kFloorShown : kFloorHidden;
    for (QColor &fin : m_finColors) {
        // Dimming multiplies, so the trail falls off quickly at first and then flattens: with the
        // floor at 0.15, a full fin stands near 0.167 after 11 steps and on the floor after 12.
        const qreal alpha = std::max(floor, kFinDimming * fin.alphaF());
        fin = m_foreColor;
        fin.setAlphaF(float(alpha));
    }
    if (!m_fadingOut) {
        m_finColors[m_position] = m_foreColor;
        return true;
    }
    // No fin is lit again during a fade, so all of them sink to the floor; one still more than
    // 0.01 away keeps the steps going.
    for (const QColor &fin : std::as_const(m_finColors)) {
        if (std::abs(fin.alphaF() - floor) > 0.01)
            return true;
    }
    return false;
}

bool SpinningProgressIndicator::updateFrame()
{
    bool goesOn;
    {
        // The lock is released before actuallyStopAnimation, which takes it again itself.
        QMutexLocker lock(&m_mutex);
        goesOn = stepLocked();
    }
    if (!goesOn)
        actuallyStopAnimation();
    else
        update();
    return goesOn;
}

void SpinningProgressIndicator::startStepping()
{
    if (!m_threaded) {
        m_timer.start();
        return;
    }
    // One round of the fins takes about 0.6 seconds; twelve fins, for example, would sleep 50000
    // microseconds each.
    const unsigned long sleepUs = 600000ul / unsigned(std::max(1, kFinCount));
    m_thread = QThread::create([this, sleepUs] {
        QThread *self = QThread::currentThread();
        while (!self->isInterruptionRequested()) {
            bool goesOn;
            {
                QMutexLocker lock(&m_mutex);
                goesOn = stepLocked();
            }
            // Widgets are drawn and hidden on the main thread only.
            if (!goesOn) {
                // Only this thread's animation ends; a restart may have replaced it since.
                QMetaObject::invokeMethod(
                    this, [this, self] { if (m_thread == self) actuallyStopAnimation(); },
                    Qt::QueuedConnection);
                return;
            }
            QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
            QThread::usleep(sleepUs);
        }
    });
    m_thread->start();
}

void SpinningProgressIndicator::stopStepping()
{
    // Ends whichever form is running. Call it without holding m_mutex: the worker may be waiting
    // for that lock, and wait() would then never return.
    m_timer.stop();
    if (m_thread) {
        m_thread->requestInterruption();
        // The thread sleeps one step at most before it sees the request.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

// ---- starting and stopping ----

void SpinningProgressIndicator::startAnimation()
{
    if (!m_indeterminate)
        return;
    // A start during a fade is let through, and cancels the fade.
    if (m_animating && !m_fadingOut)
        return;
    actuallyStartAnimation();
}

void SpinningProgressIndicator::stopAnimation()
{
    QMutexLocker lock(&m_mutex);
    // Only raises the flag; the steps that follow do the fading and the stopping.
    m_fadingOut = true;
}

void SpinningProgressIndicator::actuallyStartAnimation()
{
    // Ends an earlier timer or worker first, so that two never step the same fins.
    stopStepping();
    m_animating = true;
    {
        QMutexLocker lock(&m_mutex);
        m_fadingOut = false;
        m_position = 1;
    }
    if (!m_displayedWhenStopped && isHidden()) {
        // show() delivers showEvent at once, and m_animating is already set; this flag keeps that
        // event from starting the animation a second time.
        m_starting = true;
        show();
        m_starting = false;
    }
    if (!isVisible())
        return; // resumes when the spinner is shown in a window
    startStepping();
}

void SpinningProgressIndicator::actuallyStopAnimation()
{
    // Cleared before hide() below, so that the resulting hideEvent does not come back here.
    m_animating = false;
    {
        QMutexLocker lock(&m_mutex);
        m_fadingOut = false;
    }
    stopStepping();
    if (!m_displayedWhenStopped)
        hide();
    update();
}

void SpinningProgressIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Picks up an animation that was started while a parent was hidden, or paused by minimising.
    if (m_animating && !m_starting)
        actuallyStartAnimation();
}

void SpinningProgressIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window only pauses the steps; anything else ends the animation at once.
    if (event->spontaneous())
        stopStepping();
    else if (m_animating)
        actuallyStopAnimation();
}

// ---- settings ----

void SpinningProgressIndicator::setColor(const QColor &color)
{
    {
        QMutexLocker lock(&m_mutex);
        if (color == m_foreColor)
            return;
        m_foreColor = color;
        for (QColor &fin : m_finColors) {
            // Each fin keeps its own alpha, so the trail runs on unbroken in the new colour.
            const float alpha = fin.alphaF();
            fin = color;
            fin.setAlphaF(alpha);
        }
    }
    update();
}

void SpinningProgressIndicator::setBackgroundColor(const QColor &color)
{
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void SpinningProgressIndicator::setDrawsBackground(bool on)
{
    m_drawsBackground = on;
    update();
}

void SpinningProgressIndicator::setIndeterminate(bool on)
{
    m_indeterminate = on;
    if (!on && m_animating)
        stopAnimation();
    update();
}

void SpinningProgressIndicator::setDoubleValue(double value)
{
    if (m_indeterminate)
        setIndeterminate(false);
    m_value = value;
    update();
}

void SpinningProgressIndicator::setMaxValue(double value)
{
    m_maxValue = value;
    update();
}

void SpinningProgressIndicator::setUsesThreadedAnimation(bool on)
{
    if (on == m_threaded)
        return;
    m_threaded = on;
    if (m_animating) {
        // Restarts in the new form.
        stopAnimation();
        // For an indeterminate indicator, the fading flag just raised is what gets this call past
        // the check for a running animation.
        startAnimation();
    }
}

void SpinningProgressIndicator::setDisplayedWhenStopped(bool on)
{
    {
        QMutexLocker lock(&m_mutex);
        m_displayedWhenStopped = on;
    }
    // While animating, the new setting only changes the floor of the steps; showing or hiding
    // waits for the end.
    if (m_animating)
        return;
    if (on && isHidden())
        show();
    else if (!on && !isHidden())
        hide();
}

// ---- drawing ----

void SpinningProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(ProgressHUD::fadeOpacityFor(this));
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_drawsBackground)
        painter.fillRect(rect(), m_backColor);

    const qreal s = std::min(width(), height());
    // Drawn in the y-up plane round the centre: fin 0 points up, later fins follow
    // counter-clockwise.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(1, -1);

    const QColor fore = color();
    if (m_indeterminate) {
        // A copy taken under the lock, so a worker stepping meanwhile cannot change the colours
        // halfway through the drawing.
        const QList<QColor> fins = finColors();
        QPen pen;
        pen.setWidthF(0.0859375 * s);
        pen.setCapStyle(Qt::RoundCap);
        const qreal step = qRadiansToDegrees(kTurn / std::max<qsizetype>(1, fins.size()));
        for (const QColor &fin : fins) {
            QColor c = fin;
            if (!m_animating) {
                c = fore;
                c.setAlphaF(float(kStoppedAlpha));
            }
            pen.setColor(c);
            painter.setPen(pen);
            // Lengths scale with the shorter side: at 32 pixels a fin runs from 7.5 to 13.5 out
            // from the centre, 2.75 wide.
            painter.drawLine(QPointF(0, 0.234375 * s), QPointF(0, 0.421875 * s));
            painter.rotate(step);
        }
        return;
    }
    const qreal lineWidth = 0.01 * s + 1;
    const qreal radius = (s - lineWidth) / 2.1;
    painter.setPen(QPen(fore, lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(0, 0), radius, radius);
    // A maximum of zero gives an empty pie instead of a division by zero; 25 of 100 gives a sweep
    // of -90 degrees, starting at 90.
    const double fraction = m_maxValue != 0 ? m_value / m_maxValue : 0;
    QPainterPath pie;
    pie.moveTo(0, 0);
    YUpGeometry::appendArc(pie, QPointF(0, 0), radius, 90, -360 * fraction);
    pie.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.fillPath(pie, fore);
}

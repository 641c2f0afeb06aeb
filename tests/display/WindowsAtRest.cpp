#include "WindowsAtRest.h"

#include "TestSupport.h"

#include "platform/IdleTurns.h"
#include "plot/GraphDrawTurns.h"

#include <QAnimationDriver>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QTimerEvent>

namespace {

// Drives the animations as the toolkit's own driver does (a frame every 16 ms while any
// runs); installed, it answers whether one is running, which the toolkit does not say.
class AnimationWatch : public QAnimationDriver {
public:
    AnimationWatch()
    {
        connect(this, &QAnimationDriver::started, this, [this] { m_frames.start(16, Qt::PreciseTimer, this); });
        connect(this, &QAnimationDriver::stopped, this, [this] { m_frames.stop(); });
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() == m_frames.timerId())
            advance();
        else
            QAnimationDriver::timerEvent(event);
    }

private:
    QBasicTimer m_frames;
};

const AnimationWatch &animations()
{
    // Kept for the life of the process: the toolkit's timer holds on to it.
    static AnimationWatch *watch = [] {
        auto *installed = new AnimationWatch;
        installed->install();
        return installed;
    }();
    return *watch;
}

} // namespace

namespace WindowsAtRest {

bool wait(int timeoutMs)
{
    const AnimationWatch &running = animations();
    // Every widget's paints, installed on the application.
    testsupport::PaintCounter paints;
    QCoreApplication::instance()->installEventFilter(&paints);
    int lastCount = -1;
    int quietPasses = 0;
    const bool atRest = testsupport::waitUntil(
        [&] {
            const bool quiet = paints.paints == lastCount && !running.isRunning() && !platform::IdleTurns::pending()
                && !GraphDrawTurns::pending();
            lastCount = paints.paints;
            quietPasses = quiet ? quietPasses + 1 : 0;
            return quietPasses >= 2;
        },
        timeoutMs);
    QCoreApplication::instance()->removeEventFilter(&paints);
    return atRest;
}

} // namespace WindowsAtRest

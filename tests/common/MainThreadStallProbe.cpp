/*
 * Samples the thread's CPU clock at timer ticks and keeps the largest increase between
 * neighbouring readings.
 */
#include "MainThreadStallProbe.h"

#include "platform/ThreadCpuTime.h"

#include <algorithm>

namespace testsupport {

MainThreadStallProbe::MainThreadStallProbe()
{
    m_tick.setTimerType(Qt::PreciseTimer);
    m_tick.setInterval(1);
    QObject::connect(&m_tick, &QTimer::timeout, [this] {
        const double now = threadCpuMs();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    });
}

void MainThreadStallProbe::start()
{
    m_longest = 0;
    m_last = threadCpuMs();
    m_tick.start();
}

// Work done since the last tick is not counted: let the event loop tick once more before stopping.
void MainThreadStallProbe::stop()
{
    m_tick.stop();
}

double MainThreadStallProbe::threadCpuMs()
{
    return double(platform::threadCpuNs()) / 1e6;
}

} // namespace testsupport

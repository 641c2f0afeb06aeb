#include "support/StallProbe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <ctime>

StallProbe::StallProbe() = default;

qint64 StallProbe::threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

qint64 StallProbe::wallNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void StallProbe::start()
{
    m_longestNs = 0;
    m_longestWallNs = 0;
    m_lastCpu = threadCpuNs();
    m_lastWall = wallNs();
    m_timer.start(1, Qt::PreciseTimer, this);
}

void StallProbe::stop()
{
    // The time since the last tick counts too: work that ended the measurement may not
    // have let the timer run again.
    timerEvent(nullptr);
    m_timer.stop();
}

void StallProbe::timerEvent(QTimerEvent *event)
{
    if (event && event->timerId() != m_timer.timerId())
        return;
    const qint64 cpu = threadCpuNs();
    const qint64 wall = wallNs();
    m_longestNs = std::max(m_longestNs, cpu - m_lastCpu);
    m_longestWallNs = std::max(m_longestWallNs, wall - m_lastWall);
    m_lastCpu = cpu;
    m_lastWall = wall;
}

bool StallProbe::runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The loop sleeps between events as the application's own loop does; a wake-up each
    // millisecond lets it look at `done` and the clock. (processEvents with a time limit
    // never sleeps: it kept this thread busy between actions and starved the workers and
    // idle-priority threads that share its core.)
    QTimer wake;
    wake.start(1);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

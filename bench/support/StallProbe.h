#pragma once

#include <QObject>
#include <QBasicTimer>
#include <functional>

// Measures how long the main thread stops answering while work runs: a 1 ms timer ticks on
// the main thread, and the longest main-thread CPU time between two ticks is the longest
// stall. CPU time of the thread, not wall time, so that other processes on a shared machine
// do not count; a stall that waits (a blocked main thread) shows in the wall time too.
class StallProbe : public QObject {
public:
    StallProbe();

    // Starts ticking and forgets earlier gaps.
    void start();
    void stop();
    // Forgets the time since the last tick: work of the measurement's own (a file made for the
    // next action) that is none of the program's turns.
    void forgetGap();
    // Ticks again after stop(), from now, keeping the longest gap so far.
    void resume();
    // The longest gap between two ticks since start(), in milliseconds of main-thread CPU.
    double longestStallMs() const { return m_longestNs / 1e6; }
    // The same in wall-clock milliseconds.
    double longestWallStallMs() const { return m_longestWallNs / 1e6; }
    // When the longest gap in CPU began (monotonic clock, nanoseconds).
    qint64 longestStallStartNs() const { return m_longestAtNs; }

    // Runs the event loop until `done` answers true or `timeoutMs` of wall time passed;
    // false on the timeout.
    static bool runUntil(const std::function<bool()> &done, int timeoutMs = 60000);

    // CPU time of the calling thread, in nanoseconds.
    static qint64 threadCpuNs();
    static qint64 wallNs();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    qint64 m_lastCpu = 0;
    qint64 m_lastWall = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestWallNs = 0;
    qint64 m_longestAtNs = 0;
};

#pragma once

#include <QTimer>

namespace testsupport {

// Ticks a 1 ms timer on the calling (main) thread and keeps the longest stretch of that
// thread's own working time between two ticks: on a busy machine wall-clock gaps also hold
// time the thread was not even scheduled, which is no stall of ours.
class MainThreadStallProbe
{
public:
    MainThreadStallProbe();

    void start();
    void stop();
    double longestMs() const { return m_longest; }

    // CPU time the calling thread has used, in milliseconds.
    static double threadCpuMs();

private:
    QTimer m_tick;
    double m_last = 0;
    double m_longest = 0;
};

} // namespace testsupport

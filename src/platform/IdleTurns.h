#pragma once

#include "platform/ApplicationShared.h"

#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>

class QTimer;

namespace platform {

// Work for the main thread's idle moments: making things ahead of need, touching memory.
// A step runs when the event loop has nothing left to do and is about to wait, and not in
// a pass of the loop that was itself busy (a paint, input, an animation frame): such a pass
// is left to end first, so that a step never lengthens the turn that draws a frame. One
// step per idle pass; a step should take no more than a millisecond or two.
//
// A loop driven without waiting (processEvents with a time limit, as tests do) has no idle
// passes: steps then run from a slow timer, one at a time, so that the work still ends.
class IdleTurns : public QObject {
    Q_OBJECT
public:
    // Main-thread CPU a pass may have used and still count as idle.
    static constexpr qint64 BusyPassNs = 1000000;
    // How often the timer runs a step when the loop has not waited in that time.
    static constexpr int FallbackIntervalMs = 10;

    // Calls `step` in idle passes of the main thread's loop until it returns false or
    // `context` is gone. Jobs run one after the other, in the order they were given.
    static void run(QObject *context, std::function<bool()> step);

    // Runs every pending step to its end now (for quitting, and for tests that need the
    // work done rather than spread out).
    static void finishAll();
    // Whether steps are still waiting for idle passes.
    static bool pending();

private:
    friend IdleTurns &applicationShared<IdleTurns>();
    IdleTurns();
    static IdleTurns &shared();
    void aboutToWait();
    void fallback();
    // Runs the first job's next step; false when no job is left.
    bool runStep();
    void wakeLoop();

    struct Job {
        QPointer<QObject> context;
        std::function<bool()> step;
    };
    std::deque<Job> m_jobs;
    qint64 m_cpuAfterLastPass = 0;
    bool m_ranSinceFallback = false;
    QTimer *m_fallbackTimer = nullptr;
};

} // namespace platform

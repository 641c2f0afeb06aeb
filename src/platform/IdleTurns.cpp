#include "platform/IdleTurns.h"

#include "platform/ThreadCpuTime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace platform {

IdleTurns::IdleTurns()
{
    m_fallbackTimer = new QTimer(this);
    m_fallbackTimer->setInterval(FallbackIntervalMs);
    connect(m_fallbackTimer, &QTimer::timeout, this, &IdleTurns::fallback);
    connect(QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()),
            &QAbstractEventDispatcher::aboutToBlock, this, &IdleTurns::aboutToWait);
}

IdleTurns &IdleTurns::shared()
{
    return applicationShared<IdleTurns>();
}

void IdleTurns::run(QObject *context, std::function<bool()> step)
{
    if (!QCoreApplication::instance() || !step)
        return;
    IdleTurns &turns = shared();
    turns.m_jobs.push_back({context, std::move(step)});
    turns.m_fallbackTimer->start();
    turns.wakeLoop();
}

void IdleTurns::finishAll()
{
    if (!QCoreApplication::instance())
        return;
    IdleTurns &turns = shared();
    while (turns.runStep()) {
    }
}

bool IdleTurns::pending()
{
    if (!QCoreApplication::instance())
        return false;
    const std::deque<Job> &jobs = shared().m_jobs;
    return std::any_of(jobs.begin(), jobs.end(), [](const Job &job) { return !job.context.isNull(); });
}

void IdleTurns::aboutToWait()
{
    m_ranSinceFallback = true;
    // A busy pass (a frame drawn, input handled) ends before any step runs: the loop comes
    // round once more, and the step runs then if nothing else came in meanwhile.
    const qint64 now = threadCpuNs();
    const bool busy = now - std::exchange(m_cpuAfterLastPass, now) > BusyPassNs;
    if (m_jobs.empty())
        return;
    if (busy) {
        wakeLoop();
        return;
    }
    const bool more = runStep();
    m_cpuAfterLastPass = threadCpuNs();
    if (more)
        wakeLoop();
}

void IdleTurns::fallback()
{
    // The loop has not waited since the last tick: it is driven without waiting, and has
    // no idle passes to give.
    if (!std::exchange(m_ranSinceFallback, false))
        runStep();
    if (m_jobs.empty())
        m_fallbackTimer->stop();
}

bool IdleTurns::runStep()
{
    while (!m_jobs.empty() && !m_jobs.front().context)
        m_jobs.pop_front();
    if (m_jobs.empty())
        return false;
    // The step may add jobs of its own (at the back) or finish the job's context.
    const std::function<bool()> step = m_jobs.front().step;
    const QPointer<QObject> context = m_jobs.front().context;
    const bool more = step();
    if (!more || !context) {
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
            if (it->context == context) {
                m_jobs.erase(it);
                break;
            }
        }
    }
    while (!m_jobs.empty() && !m_jobs.front().context)
        m_jobs.pop_front();
    return !m_jobs.empty();
}

void IdleTurns::wakeLoop()
{
    // A posted call, rather than only waking the dispatcher: a wake-up that dispatches
    // nothing lets the loop wait again without announcing it.
    QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
}

} // namespace platform

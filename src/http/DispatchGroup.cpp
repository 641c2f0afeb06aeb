/*
 * Counts outstanding work and releases waiters and notify blocks when the count returns to zero.
 * The count and the block list change under one mutex, so a block is either queued at once or
 * found by the last leave().
 */
#include "http/DispatchGroup.h"

#include <QDeadlineTimer>

namespace http {

void DispatchGroup::enter()
{
    QMutexLocker locker(&m_mutex);
    ++m_count;
}

void DispatchGroup::leave()
{
    QList<QPair<std::shared_ptr<DispatchQueue>, std::function<void()>>> ready;
    {
        QMutexLocker locker(&m_mutex);
        // An unmatched leave() is ignored, so the count stays at zero or above.
        if (m_count == 0)
            return;
        if (--m_count > 0)
            return;
        // Taken out under the lock, each block is queued once, after the lock is released.
        ready.swap(m_notify);
        m_empty.wakeAll();
    }
    for (auto &entry : ready)
        queueOrMain(entry.first)->async(std::move(entry.second));
}

void DispatchGroup::async(const std::shared_ptr<DispatchQueue> &queue, std::function<void()> work)
{
    enter();
    queueOrMain(queue)->async([self = shared_from_this(), work = std::move(work)] {
        work();
        self->leave();
    });
}

void DispatchGroup::notify(const std::shared_ptr<DispatchQueue> &queue, std::function<void()> work)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_count > 0) {
            m_notify.append({queue, std::move(work)});
            return;
        }
    }
    queueOrMain(queue)->async(std::move(work));
}

bool DispatchGroup::wait(int timeoutMs)
{
    QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    QMutexLocker locker(&m_mutex);
    // The deadline is a fixed point in time, so repeated wake-ups do not lengthen the wait.
    while (m_count > 0)
        if (!m_empty.wait(&m_mutex, deadline))
            return m_count == 0;
    return true;
}

} // namespace http

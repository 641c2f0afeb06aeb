/*
 * Feeds ready operations to a thread pool while keeping the number running within a width. The
 * state sits in Shared: operations wait in pending until pump() moves them to running and starts
 * them. Each added operation gets observers that call pump() when it may be ready and finished()
 * when it ended, which frees its place and pumps again. The observers hold Shared weakly, so an
 * operation may outlive its queue.
 */
#include "http/OperationQueue.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QThreadPool>

namespace http {

struct OperationQueue::Shared : std::enable_shared_from_this<OperationQueue::Shared> {
    mutable QMutex mutex;
    QList<std::shared_ptr<Operation>> pending;
    QList<std::shared_ptr<Operation>> running;
    int width = DefaultMaxConcurrentOperationCount;
    QThreadPool pool;

    // A width of 0 or less means automatic: 8 ideal threads give 16, and 1 gives the minimum of 4.
    int effectiveWidth() const { return width > 0 ? width : qMax(4, QThread::idealThreadCount() * 2); }

    // Operation calls are made without the queue's mutex held, so an operation that
    // reports under its own lock can never wait on a queue that waits on it.
    void pump()
    {
        QList<std::shared_ptr<Operation>> candidates;
        {
            QMutexLocker locker(&mutex);
            if (running.size() >= effectiveWidth())
                return;
            candidates = pending;
        }
        QList<std::shared_ptr<Operation>> toStart;
        for (const auto &operation : candidates) {
            // An operation that is not ready is skipped without blocking those behind it. A
            // cancelled one passes despite open dependencies, so that its start() can move it to
            // Finished.
            if (!operation->isReady() && !operation->isCancelled())
                continue;
            QMutexLocker locker(&mutex);
            if (running.size() >= effectiveWidth())
                break;
            // Another pump() may have taken it since the copy was made; the failed removal keeps
            // it from being started twice.
            if (!pending.removeOne(operation))
                continue;
            running.append(operation);
            toStart.append(operation);
        }
        for (const auto &operation : toStart)
            pool.start([operation] { operation->start(); });
    }

    void finished(Operation *operation)
    {
        {
            QMutexLocker locker(&mutex);
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->get() == operation) {
                    running.erase(it);
                    break;
                }
            }
            // An operation started outside the queue can finish while it is still pending here.
            for (auto it = pending.begin(); it != pending.end(); ++it) {
                if (it->get() == operation) {
                    pending.erase(it);
                    break;
                }
            }
        }
        pump();
    }
};

OperationQueue::OperationQueue(int maxConcurrentOperationCount) : m_shared(std::make_shared<Shared>())
{
    m_shared->width = maxConcurrentOperationCount;
    // At width 1 the pool still has 2 threads, so the next operation, handed over from inside the
    // finish of the last, need not wait for that worker to return.
    m_shared->pool.setMaxThreadCount(qMax(2, m_shared->effectiveWidth()));
}

OperationQueue::~OperationQueue() { m_shared->pool.waitForDone(); }

void OperationQueue::addOperation(const std::shared_ptr<Operation> &operation)
{
    if (!operation)
        return;
    std::weak_ptr<Shared> weak = m_shared;
    Operation *raw = operation.get();
    operation->addReadinessObserver([weak] {
        if (auto shared = weak.lock())
            shared->pump();
    });
    // Captures a plain pointer, because a shared one stored in the operation's own observer list
    // would keep it alive for ever.
    operation->addFinishObserver([weak, raw] {
        if (auto shared = weak.lock())
            shared->finished(raw);
    });
    {
        QMutexLocker locker(&m_shared->mutex);
        m_shared->pending.append(operation);
    }
    m_shared->pump();
}

void OperationQueue::addOperations(const QList<std::shared_ptr<Operation>> &operations)
{
    for (const auto &operation : operations)
        addOperation(operation);
}

QList<std::shared_ptr<Operation>> OperationQueue::operations() const
{
    QMutexLocker locker(&m_shared->mutex);
    return m_shared->running + m_shared->pending;
}

int OperationQueue::operationCount() const
{
    QMutexLocker locker(&m_shared->mutex);
    return int(m_shared->running.size() + m_shared->pending.size());
}

void OperationQueue::cancelAllOperations()
{
    // Loops over a copy with the mutex free, since cancel() can lead straight to pump(), which
    // locks it.
    for (const auto &operation : operations())
        operation->cancel();
}

bool OperationQueue::waitUntilAllOperationsAreFinished(int timeoutMs) const
{
    QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    // An operation leaves the count through its finish observer, thus after its completion block
    // has run.
    while (operationCount() > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

int OperationQueue::maxConcurrentOperationCount() const
{
    QMutexLocker locker(&m_shared->mutex);
    return m_shared->width;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        QMutexLocker locker(&m_shared->mutex);
        m_shared->width = count;
    }
    m_shared->pool.setMaxThreadCount(qMax(2, m_shared->effectiveWidth()));
    // A higher width is used at once; a lower one stops nothing that runs and only holds back new
    // starts.
    m_shared->pump();
}

} // namespace http

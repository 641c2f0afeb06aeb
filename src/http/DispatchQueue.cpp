/*
 * Hands work either to the main thread or to a thread pool the queue owns. Having no pool is what
 * marks the main queue, and async() and waitForDone() branch on it.
 */
#include "http/DispatchQueue.h"

#include "platform/Dispatch.h"

#include <QThread>

namespace http {

DispatchQueue::DispatchQueue(QString label, int width) : m_label(std::move(label))
{
    if (width > 0) {
        m_pool = std::make_unique<QThreadPool>();
        m_pool->setMaxThreadCount(width);
        m_pool->setObjectName(m_label);
    }
}

DispatchQueue::~DispatchQueue()
{
    // Blocks until the pool has finished its work.
    if (m_pool)
        m_pool->waitForDone();
}

std::shared_ptr<DispatchQueue> DispatchQueue::main()
{
    // Width 0 creates no pool. The constructor is private, so std::make_shared cannot be used.
    static const std::shared_ptr<DispatchQueue> queue(new DispatchQueue(QStringLiteral("main"), 0));
    return queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(const QString &label, int width)
{
    // Without a positive width the pool gets one thread per core, but at least two.
    return std::shared_ptr<DispatchQueue>(
        new DispatchQueue(label, width > 0 ? width : qMax(2, QThread::idealThreadCount())));
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(const QString &label)
{
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(label, 1));
}

void DispatchQueue::async(std::function<void()> work)
{
    if (!m_pool) {
        platform::runOnMainThreadLater(std::move(work));
        return;
    }
    m_pool->start(std::move(work));
}

bool DispatchQueue::waitForDone(int timeoutMs)
{
    return m_pool ? m_pool->waitForDone(timeoutMs) : true;
}

} // namespace http

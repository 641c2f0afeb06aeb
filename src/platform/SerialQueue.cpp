/*
 * Runs jobs in order by limiting a QThreadPool to one thread; the pool itself holds the waiting
 * jobs.
 */
#include "platform/SerialQueue.h"

#include "platform/Dispatch.h"

namespace platform {

SerialQueue::SerialQueue()
{
    m_pool.setMaxThreadCount(1);
    // A negative timeout keeps the idle thread alive between jobs.
    m_pool.setExpiryTimeout(-1);
}

SerialQueue::~SerialQueue()
{
    m_pool.waitForDone();
}

void SerialQueue::async(std::function<void()> work, std::function<void()> completion)
{
    m_pool.start([work = std::move(work), completion = std::move(completion)] {
        work();
        if (completion)
            runOnMainThreadLater(completion);
    });
}

void SerialQueue::waitForDone()
{
    m_pool.waitForDone();
}

} // namespace platform

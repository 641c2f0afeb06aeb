#include "platform/WorkerPool.h"

#include <QThread>
#include <algorithm>

namespace platform {

QThreadPool &WorkerPool::shared()
{
    static QThreadPool &pool = [] () -> QThreadPool & {
        static QThreadPool made;
        // A few at once: the jobs wait on the disk or the network as much as they compute.
        made.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        made.setObjectName(QStringLiteral("WorkerPool"));
        return made;
    }();
    return pool;
}

void WorkerPool::run(std::function<void()> work)
{
    shared().start(std::move(work));
}

} // namespace platform

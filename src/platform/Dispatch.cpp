/*
 * Sends work to the thread the application object lives on. Work run at once has finished when
 * runOnMainThread() returns; queued work waits for the event loop.
 */
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

bool isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runOnMainThread(std::function<void()> work)
{
    if (isMainThread()) {
        work();
        return;
    }
    runOnMainThreadLater(std::move(work));
}

void runOnMainThreadLater(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace platform

/*
 * Collects callbacks in one mutex-guarded list and runs them in reverse order at aboutToQuit or on
 * a direct call.
 */
#include "platform/ShutdownHooks.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>

namespace platform {

namespace {
QMutex &hookMutex()
{
    static QMutex mutex;
    return mutex;
}
QList<std::function<void()>> &hooks()
{
    static QList<std::function<void()>> list;
    return list;
}
} // namespace

void addShutdownHook(std::function<void()> hook)
{
    QMutexLocker locker(&hookMutex());
    hooks().append(std::move(hook));
    // One connection for the whole list, made once an application object exists.
    static bool connected = false;
    // Guarded by the same mutex; without an application object yet, the next added hook tries
    // again.
    if (!connected) {
        if (auto *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, &runShutdownHooks);
            connected = true;
        }
    }
}

void runShutdownHooks()
{
    // Emptied under the lock but run outside it, so a hook may add another without deadlock.
    QList<std::function<void()>> pending;
    {
        QMutexLocker locker(&hookMutex());
        pending.swap(hooks());
    }
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        (*it)();
}

} // namespace platform

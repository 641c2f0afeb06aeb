/*
 * Runs one lazily started thread for the connections and rations how many may be open to a server.
 * A mutex guards the thread, its context object and the stopped flag, which other threads reach;
 * the connection set, cookie jar and place counts have no lock and belong to the network thread
 * alone. Work travels as queued calls to the context object. Once stopped, the thread is not
 * started again.
 */
#include "http/NetworkThread.h"

#include "http/NetworkConnection.h"
#include "platform/ShutdownHooks.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkCookieJar>
#include <QPointer>
#include <QSet>
#include <QThread>

namespace http {

namespace {

struct ThreadState {
    QMutex mutex;
    QThread *thread = nullptr;
    QObject *context = nullptr; // lives on the thread; queued calls are sent to it
    bool stopped = false;
    // Touched on the network thread only.
    QSet<NetworkConnection *> connections;
    QNetworkCookieJar *cookies = nullptr;
    // The server each connection holds a place at, and the connections waiting for one.
    QHash<NetworkConnection *, QString> holding;
    QHash<QString, int> open;
    QHash<QString, QList<NetworkConnection *>> waiting;
};

ThreadState &state()
{
    static ThreadState s;
    return s;
}

} // namespace

QThread *NetworkThread::thread()
{
    ThreadState &s = state();
    QMutexLocker locker(&s.mutex);
    if (!s.thread && !s.stopped) {
        s.thread = new QThread;
        s.thread->setObjectName(QStringLiteral("Networking"));
        s.context = new QObject;
        s.context->moveToThread(s.thread);
        // The context is deleted as its thread finishes, so shutdown() only clears the pointer to
        // it.
        QObject::connect(s.thread, &QThread::finished, s.context, &QObject::deleteLater);
        s.thread->start();
        platform::addShutdownHook(&NetworkThread::shutdown);
    }
    return s.thread;
}

bool NetworkThread::perform(std::function<void()> work)
{
    // Comes before the lock below, because thread() takes the same mutex, which is not recursive.
    thread();
    ThreadState &s = state();
    QMutexLocker locker(&s.mutex);
    if (s.stopped || !s.context)
        return false;
    // Posting under the lock puts accepted work ahead of the cancelling call that shutdown()
    // queues after setting stopped, so that work still runs.
    QMetaObject::invokeMethod(s.context, std::move(work), Qt::QueuedConnection);
    return true;
}

bool NetworkThread::isStopped()
{
    ThreadState &s = state();
    QMutexLocker locker(&s.mutex);
    return s.stopped;
}

void NetworkThread::shutdown()
{
    ThreadState &s = state();
    QThread *thread = nullptr;
    QObject *context = nullptr;
    {
        QMutexLocker locker(&s.mutex);
        if (s.stopped)
            return;
        s.stopped = true;
        thread = s.thread;
        context = s.context;
    }
    if (!thread)
        return;
    // The mutex is free by now, so work on the network thread that needs it can go on while this
    // call blocks. Calling shutdown() from the network thread itself would deadlock here.
    QMetaObject::invokeMethod(
        context,
        [&s] {
            // Iterates over a copy, since a cancelled connection may unregister itself and change
            // the set.
            const auto open = s.connections;
            for (NetworkConnection *connection : open)
                connection->cancel(NetworkConnection::AbortReason::Cancelled);
            delete s.cookies;
            s.cookies = nullptr;
        },
        Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete thread;
    QMutexLocker locker(&s.mutex);
    s.thread = nullptr;
    s.context = nullptr;
}

QNetworkCookieJar *NetworkThread::cookieJar()
{
    ThreadState &s = state();
    if (!s.cookies)
        s.cookies = new QNetworkCookieJar;
    return s.cookies;
}

void NetworkThread::registerConnection(NetworkConnection *connection)
{
    state().connections.insert(connection);
}

void NetworkThread::unregisterConnection(NetworkConnection *connection)
{
    state().connections.remove(connection);
}

bool NetworkThread::enterServer(const QString &server, NetworkConnection *connection)
{
    ThreadState &s = state();
    // A new server starts at 0. Callers that find 0 to 5 open get a place; one that finds 6 joins
    // the end of the queue.
    int &open = s.open[server];
    if (open < MaximumConnectionsPerServer) {
        ++open;
        s.holding.insert(connection, server);
        return true;
    }
    s.waiting[server].append(connection);
    return false;
}

bool NetworkThread::holdsServer(NetworkConnection *connection)
{
    return state().holding.contains(connection);
}

void NetworkThread::leaveServer(NetworkConnection *connection)
{
    ThreadState &s = state();
    for (auto it = s.waiting.begin(); it != s.waiting.end();) {
        it->removeAll(connection);
        it = it->isEmpty() ? s.waiting.erase(it) : std::next(it);
    }
    const auto held = s.holding.constFind(connection);
    if (held == s.holding.cend())
        return;
    const QString server = *held;
    s.holding.erase(held);
    int &open = s.open[server];
    --open;
    QList<NetworkConnection *> &queue = s.waiting[server];
    if (!queue.isEmpty() && open < MaximumConnectionsPerServer) {
        NetworkConnection *next = queue.takeFirst();
        // The place changes hands before the queued call runs: from 6 open the count goes to 5 and
        // back to 6, so a newcomer cannot overtake the queue.
        ++open;
        s.holding.insert(next, server);
        QMetaObject::invokeMethod(next, &NetworkConnection::connectionMayOpen, Qt::QueuedConnection);
    }
    // The lookup above creates an empty queue when nobody waits; this removes it again.
    if (queue.isEmpty())
        s.waiting.remove(server);
    if (open == 0)
        s.open.remove(server);
}

} // namespace http

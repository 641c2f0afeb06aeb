#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QNetworkCookieJar;
class QThread;

namespace http {

class NetworkConnection;

// The client's one network thread, named "Networking". It is started on first use and
// holds every connection; work reaches it as queued calls. At quit (a shutdown hook) its
// open connections are cancelled and the thread is stopped, so no connection outlives the
// application object.
class NetworkThread {
public:
    static QThread *thread();
    // Queues `work` to the network thread. Answers false, without running it, once the
    // thread was stopped.
    static bool perform(std::function<void()> work);
    // Cancels every open connection and stops the thread; waits for it to end.
    static void shutdown();
    static bool isStopped();

    // On the network thread: the cookies every request of the process shares, made on
    // first use.
    static QNetworkCookieJar *cookieJar();
    // On the network thread: the connections that shutdown() must cancel.
    static void registerConnection(NetworkConnection *connection);
    static void unregisterConnection(NetworkConnection *connection);
};

} // namespace http

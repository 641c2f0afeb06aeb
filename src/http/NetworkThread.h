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

    // On the network thread: at most MaximumConnectionsPerServer connections are open to one
    // server (or proxy) at a time, as Qt's own access manager had it; the others wait their
    // turn in the order they asked. True when `connection` may open its socket now;
    // otherwise connectionMayOpen() is called on it, queued, once a place is free. A
    // connection enters once a socket: it leaves (dropping its socket, and at its end) first.
    static constexpr int MaximumConnectionsPerServer = 6;
    static bool enterServer(const QString &server, NetworkConnection *connection);
    // Gives back the place `connection` holds or waits for; a place given back goes to the
    // next connection waiting for that server.
    static void leaveServer(NetworkConnection *connection);
    static bool holdsServer(NetworkConnection *connection);
};

} // namespace http

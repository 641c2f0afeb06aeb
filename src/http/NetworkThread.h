#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QThread;

namespace http {

class NetworkConnection;
class SecurityPolicy;

// The client's one network thread, named "Networking". It is started on first use and
// holds every access manager and reply; work reaches it as queued calls. At quit (a
// shutdown hook) its open connections are cancelled and the thread is stopped, so no
// reply outlives the application object.
class NetworkThread {
public:
    static QThread *thread();
    // Queues `work` to the network thread. Answers false, without running it, once the
    // thread was stopped.
    static bool perform(std::function<void()> work);
    // Cancels every open connection and stops the thread; waits for it to end.
    static void shutdown();
    static bool isStopped();

    // On the network thread: the access manager for a policy's checks, made on first use.
    // Policies that check differently never share one, so a pooled connection never
    // skips a stricter check; policies that check alike share their connections.
    static QNetworkAccessManager *accessManager(const std::shared_ptr<SecurityPolicy> &policy);
    // On the network thread: the connections that shutdown() must cancel.
    static void registerConnection(NetworkConnection *connection);
    static void unregisterConnection(NetworkConnection *connection);
};

} // namespace http

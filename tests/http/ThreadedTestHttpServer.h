#pragma once

#include "TestHttpServer.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>
#include <functional>
#include <memory>

// A loopback server on a thread of its own, as a remote host would be: its work (the
// encryption of a whole answer included) takes nothing from the thread a test or a benchmark
// measures. The server is made, given its routes and deleted on that thread.
class ThreadedTestHttpServer {
public:
    using Make = std::function<std::unique_ptr<TestHttpServer>()>;

    explicit ThreadedTestHttpServer(const Make &make, const QString &threadName = QStringLiteral("test server"))
    {
        m_thread.setObjectName(threadName);
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_context, [&] { m_server = make(); }, Qt::BlockingQueuedConnection);
    }
    ~ThreadedTestHttpServer()
    {
        QMetaObject::invokeMethod(&m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    ThreadedTestHttpServer(const ThreadedTestHttpServer &) = delete;
    ThreadedTestHttpServer &operator=(const ThreadedTestHttpServer &) = delete;

    QUrl url(const QString &path = QString()) const { return m_server->url(path); }

private:
    QThread m_thread;
    QObject m_context;
    std::unique_ptr<TestHttpServer> m_server;
};

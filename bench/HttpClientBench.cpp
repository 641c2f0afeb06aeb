// The HTTP client's own road (HTTPRequestOperation on the network thread, parsing on its
// pool, completion on the main thread) beside bare QNetworkAccessManager use, over
// loopback: 200 small GETs in flight together, and one 20 MB GET. The server runs on a
// thread of its own, so neither client shares a thread with it.
#include "support/BenchMain.h"

#include "TestHttpServer.h"
#include "http/HTTPRequestOperation.h"
#include "platform/ShutdownHooks.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QThread>
#include <benchmark/benchmark.h>

namespace {

constexpr int SmallRequests = 200;
constexpr int LargeBytes = 20 * 1024 * 1024;

class ServerThread {
public:
    ServerThread()
    {
        m_thread.setObjectName(QStringLiteral("bench server"));
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_server = new TestHttpServer;
                m_server->route("/small", TestHttpServer::Response{200, "application/octet-stream", QByteArray(512, 's')});
                m_server->route("/large", TestHttpServer::Response{200, "application/octet-stream", QByteArray(LargeBytes, 'l')});
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QUrl url(const char *path) const { return m_server->url(QString::fromLatin1(path)); }

private:
    QThread m_thread;
    QObject m_context;
    TestHttpServer *m_server = nullptr;
};

// Made on first use and removed at shutdown, while the application object still exists.
ServerThread &server()
{
    static ServerThread *const instance = [] {
        auto *made = new ServerThread;
        platform::addShutdownHook([made] { delete made; });
        return made;
    }();
    return *instance;
}

void waitFor(const int &done, int goal)
{
    while (done < goal)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Starts `count` GETs through HTTPRequestOperation and waits for every success.
void runOperations(benchmark::State &state, const QUrl &url, int count, qint64 bytesEach)
{
    for (auto _ : state) {
        int done = 0;
        qint64 received = 0;
        for (int i = 0; i < count; ++i) {
            auto operation = std::make_shared<http::HTTPRequestOperation>(http::URLRequest(url));
            operation->setCompletionBlockWithSuccess(
                [&](const auto &, const QVariant &object) {
                    received += object.toByteArray().size();
                    ++done;
                },
                [&](const auto &, const platform::Error &) { ++done; });
            operation->start();
        }
        waitFor(done, count);
        if (received != bytesEach * count)
            state.SkipWithError("incomplete bodies");
    }
    state.SetBytesProcessed(state.iterations() * bytesEach * count);
}

// The same through one QNetworkAccessManager on the calling thread.
void runBare(benchmark::State &state, const QUrl &url, int count, qint64 bytesEach)
{
    QNetworkAccessManager manager;
    for (auto _ : state) {
        int done = 0;
        qint64 received = 0;
        for (int i = 0; i < count; ++i) {
            QNetworkRequest request(url);
            request.setTransferTimeout(60000);
            QNetworkReply *reply = manager.get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, [&, reply] {
                received += reply->readAll().size();
                ++done;
                reply->deleteLater();
            });
        }
        waitFor(done, count);
        if (received != bytesEach * count)
            state.SkipWithError("incomplete bodies");
    }
    state.SetBytesProcessed(state.iterations() * bytesEach * count);
}

void BM_SmallGets_HTTPRequestOperation(benchmark::State &state) { runOperations(state, server().url("/small"), SmallRequests, 512); }
void BM_SmallGets_BareAccessManager(benchmark::State &state) { runBare(state, server().url("/small"), SmallRequests, 512); }
void BM_LargeGet_HTTPRequestOperation(benchmark::State &state) { runOperations(state, server().url("/large"), 1, LargeBytes); }
void BM_LargeGet_BareAccessManager(benchmark::State &state) { runBare(state, server().url("/large"), 1, LargeBytes); }

BENCHMARK(BM_SmallGets_HTTPRequestOperation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallGets_BareAccessManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_HTTPRequestOperation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_BareAccessManager)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    return runBenchmarks(argc, argv, [] {});
}

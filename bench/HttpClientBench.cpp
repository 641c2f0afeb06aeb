// The HTTP client's own road (HTTPRequestOperation on the network thread, parsing on its
// pool, completion on the main thread) beside bare QNetworkAccessManager use, over
// loopback: 200 small GETs in flight together, and one 20 MB GET with and without a bound
// on its body (the unbounded form is what a caller gets who sets none). Both sides do the same
// work: a manager on a thread of its own reads each reply as its data arrives into a
// buffer reserved from Content-Length (up to the request's bound), and hands the finished
// body to the main thread. The server runs on a thread of its own too, so no side shares
// a thread with it. Each benchmark reports the longest main-thread stall it saw.
// BM_LargeGet_FirstInFreshProcess times the 20 MB GET as a person meets it: the first
// request of a fresh process, with nothing warmed by an earlier one, on each road (bounded,
// unbounded, bare Qt) in a child process of its own, and reports each road's median.
#include "support/BenchMain.h"

#include "ThreadedTestHttpServer.h"
#include "http/HTTPRequestOperation.h"
#include "http/NetworkThread.h"
#include "http/SecurityPolicy.h"
#include "platform/ShutdownHooks.h"

#include <QCoreApplication>
#include <QProcess>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int SmallRequests = 200;
constexpr int LargeBytes = 20 * 1024 * 1024;

// Made on first use and removed at shutdown, while the application object still exists.
ThreadedTestHttpServer &server()
{
    static ThreadedTestHttpServer *const instance = [] {
        auto *made = new ThreadedTestHttpServer(
            [] {
                auto server = std::make_unique<TestHttpServer>();
                server->route("/small", TestHttpServer::Response{200, "application/octet-stream", QByteArray(512, 's')});
                server->route("/large", TestHttpServer::Response{200, "application/octet-stream", QByteArray(LargeBytes, 'l')});
                return server;
            },
            QStringLiteral("bench server"));
        platform::addShutdownHook([made] { delete made; });
        return made;
    }();
    return *instance;
}

// The longest time the main thread went without running its 1 ms timer while waiting.
class StallProbe {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = qMax(m_longest, m_sinceTick.restart()); });
    }
    void start()
    {
        m_sinceTick.start();
        m_timer.start(1);
    }
    void stop()
    {
        m_longest = qMax(m_longest, m_sinceTick.elapsed());
        m_timer.stop();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

void waitFor(const int &done, int goal)
{
    while (done < goal)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void report(benchmark::State &state, const StallProbe &probe, int count, qint64 bytesEach)
{
    state.SetBytesProcessed(state.iterations() * bytesEach * count);
    state.counters["longest_main_stall_ms"] = double(probe.longestMs());
}

// Times `round` (which answers the body bytes it received), after one untimed round, so
// that no side pays for the server's first answer or a new connection.
void measure(benchmark::State &state, int count, qint64 bytesEach, const std::function<qint64()> &round)
{
    round();
    StallProbe probe;
    for (auto _ : state) {
        probe.start();
        const qint64 received = round();
        probe.stop();
        if (received != bytesEach * count)
            state.SkipWithError("incomplete bodies");
    }
    report(state, probe, count, bytesEach);
}

// Starts `count` GETs through HTTPRequestOperation and waits for every success; each
// request bounds its body to `bytesEach` unless `bounded` is false.
void runOperations(benchmark::State &state, const QUrl &url, int count, qint64 bytesEach, bool bounded = true)
{
    const auto round = [&]() -> qint64 {
        int done = 0;
        qint64 received = 0;
        for (int i = 0; i < count; ++i) {
            http::URLRequest request(url);
            if (bounded)
                request.setMaximumBodyLength(bytesEach);
            auto operation = std::make_shared<http::HTTPRequestOperation>(request);
            operation->setCompletionBlockWithSuccess(
                [&](const auto &, const QVariant &object) {
                    received += object.toByteArray().size();
                    ++done;
                },
                [&](const auto &, const platform::Error &) { ++done; });
            operation->start();
        }
        waitFor(done, count);
        return received;
    };
    measure(state, count, bytesEach, round);
}

// The bare floor: one QNetworkAccessManager on a thread of its own, each reply read as it
// arrives into a buffer reserved from its Content-Length, the body then handed to the
// main thread.
class BareClient {
public:
    BareClient()
    {
        m_thread.setObjectName(QStringLiteral("bench bare client"));
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(&m_context, [this] { m_manager = new QNetworkAccessManager; },
                                  Qt::BlockingQueuedConnection);
    }
    ~BareClient()
    {
        QMetaObject::invokeMethod(&m_context, [this] { delete m_manager; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Runs `delivered` on the main thread with each finished body.
    void get(const QUrl &url, qint64 bound, std::function<void(const QByteArray &)> delivered)
    {
        QObject *main = QCoreApplication::instance();
        QMetaObject::invokeMethod(&m_context, [this, url, bound, main, delivered] {
            QNetworkRequest request(url);
            request.setTransferTimeout(60000);
            QNetworkReply *reply = m_manager->get(request);
            auto body = std::make_shared<QByteArray>();
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body, bound] {
                const qint64 expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
                if (expected > 0)
                    body->reserve(qMin(expected, bound));
            });
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body] { body->append(reply->readAll()); });
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, main, delivered] {
                body->append(reply->readAll());
                reply->deleteLater();
                QMetaObject::invokeMethod(main, [body, delivered] { delivered(*body); }, Qt::QueuedConnection);
            });
        });
    }

private:
    QThread m_thread;
    QObject m_context;
    QNetworkAccessManager *m_manager = nullptr;
};

void runBare(benchmark::State &state, const QUrl &url, int count, qint64 bytesEach)
{
    BareClient client;
    const auto round = [&]() -> qint64 {
        int done = 0;
        qint64 received = 0;
        for (int i = 0; i < count; ++i) {
            client.get(url, bytesEach, [&](const QByteArray &body) {
                received += body.size();
                ++done;
            });
        }
        waitFor(done, count);
        return received;
    };
    measure(state, count, bytesEach, round);
}

void BM_SmallGets_HTTPRequestOperation(benchmark::State &state) { runOperations(state, server().url(QStringLiteral("/small")), SmallRequests, 512); }
void BM_SmallGets_BareAccessManager(benchmark::State &state) { runBare(state, server().url(QStringLiteral("/small")), SmallRequests, 512); }
void BM_LargeGet_HTTPRequestOperation(benchmark::State &state) { runOperations(state, server().url(QStringLiteral("/large")), 1, LargeBytes); }
void BM_LargeGet_BareAccessManager(benchmark::State &state) { runBare(state, server().url(QStringLiteral("/large")), 1, LargeBytes); }
void BM_LargeGetUnbounded_HTTPRequestOperation(benchmark::State &state)
{
    runOperations(state, server().url(QStringLiteral("/large")), 1, LargeBytes, false);
}

// The roads a fresh child process can take, by the name given on its command line.
constexpr const char *kFirstGetChild = "--first-large-get";
const QStringList firstGetRoads = {QStringLiteral("bounded"), QStringLiteral("unbounded"), QStringLiteral("bare")};

// In the child: one 20 MB GET on `road`, the first request of the process, timed from its
// start to the body on the main thread. Prints "ms=<time>" and answers the exit code.
int runFirstGetChild(const QString &road)
{
    const QUrl url = server().url(QStringLiteral("/large"));
    QElapsedTimer clock;
    qint64 received = 0;
    int done = 0;
    // Each road's thread (with the bare road's manager, or the client's cookie jar) exists
    // before the clock starts: what is timed is the request itself, its connection included.
    std::unique_ptr<BareClient> bare;
    if (road == u"bare") {
        bare = std::make_unique<BareClient>();
    } else {
        QAtomicInt made = 0;
        http::NetworkThread::perform([&made] {
            http::NetworkThread::cookieJar();
            made = 1;
        });
        while (!made.loadAcquire())
            QThread::msleep(1);
    }
    clock.start();
    if (road == u"bare") {
        bare->get(url, LargeBytes, [&](const QByteArray &body) {
            received = body.size();
            ++done;
        });
    } else {
        http::URLRequest request(url);
        if (road == u"bounded")
            request.setMaximumBodyLength(LargeBytes);
        auto operation = std::make_shared<http::HTTPRequestOperation>(request);
        operation->setCompletionBlockWithSuccess(
            [&](const auto &, const QVariant &object) {
                received = object.toByteArray().size();
                ++done;
            },
            [&](const auto &, const platform::Error &) { ++done; });
        operation->start();
    }
    waitFor(done, 1);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    bare.reset();
    if (received != LargeBytes)
        return 1;
    printf("ms=%.3f\n", ms);
    return 0;
}

void BM_LargeGet_FirstInFreshProcess(benchmark::State &state)
{
    // Roads take turns in each round, so that a change in the machine's load meets all three.
    QMap<QString, QList<double>> times;
    for (auto _ : state) {
        for (const QString &road : firstGetRoads) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kFirstGetChild), road});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                state.SkipWithError("a child did not complete its GET");
                return;
            }
            const QByteArray out = child.readAllStandardOutput().trimmed();
            times[road].append(out.mid(out.indexOf("ms=") + 3).toDouble());
        }
    }
    auto median = [](QList<double> list) {
        std::sort(list.begin(), list.end());
        return list.isEmpty() ? 0.0 : list.at(list.size() / 2);
    };
    for (const QString &road : firstGetRoads)
        state.counters[(road + QStringLiteral("_ms")).toStdString()] = median(times.value(road));
    const double bareMs = median(times.value(QStringLiteral("bare")));
    if (bareMs > 0)
        state.counters["unbounded_over_bare"] = median(times.value(QStringLiteral("unbounded"))) / bareMs;
}

BENCHMARK(BM_SmallGets_HTTPRequestOperation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallGets_BareAccessManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_HTTPRequestOperation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_BareAccessManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGetUnbounded_HTTPRequestOperation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LargeGet_FirstInFreshProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

} // namespace

int main(int argc, char **argv)
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    if (argc > 2 && qstrcmp(argv[1], kFirstGetChild) == 0) {
        QCoreApplication app(argc, argv);
        const int code = runFirstGetChild(QString::fromLatin1(argv[2]));
        platform::runShutdownHooks();
        return code;
    }
    return runBenchmarks(argc, argv, [] {});
}

// The session manager's hooks, each set on its own and seen changing what a task does against
// the loopback server: a response cancelled or turned into a download, a streamed upload sent
// again after a 307, and the hooks for redirects, challenges, sent bytes, completion and the
// end of the session.
#include "HttpTestSupport.h"

#include "http/Networking.h"
#include "http/URLError.h"
#include "http/URLSessionManager.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace http;

namespace {

// A body that can be read only once, as from a pipe or a socket: Qt cannot rewind it.
class OneTimeBody : public QBuffer {
public:
    // The data is set but the buffer is not opened here. QBuffer ignores setData on an open
    // buffer, so the order is data first, then open.
    explicit OneTimeBody(const QByteArray &data) { setData(data); }
    bool isSequential() const override { return true; }
    // Refusing to rewind is what forces the manager to ask its hook for a new stream when the body
    // has to be sent a second time.
    bool reset() override { return false; }
};

// Collects the outcome of one task. handler captures this, so the object must stay in place and
// alive until the task has reported, which is why tests wait on it before leaving its scope.
struct Finished {
    bool done = false;
    HTTPURLResponse response;
    QVariant object;
    platform::Error error;

    URLSessionManager::CompletionHandler handler()
    {
        return [this](const HTTPURLResponse &r, const QVariant &o, const platform::Error &e) {
            response = r;
            object = o;
            error = e;
            // Set last, so whoever sees done as true finds the other fields filled.
            done = true;
        };
    }
    bool wait() { return testsupport::waitUntil([this] { return done; }); }
};

class SessionHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The plain serializer hands the received bytes back as the object, so tests can compare
        // them directly with what the server sent.
        manager.setResponseSerializer(HTTPResponseSerializer::serializer());
        server.route("/body", TestHttpServer::Response{200, "application/octet-stream", body});
    }
    URLRequest request(const char *path) const { return URLRequest(server.url(QString::fromLatin1(path))); }

    // 5003 bytes. The different ending makes a body that was cut short or put together in the
    // wrong order show up in a comparison.
    const QByteArray body = QByteArray(5000, 'b') + QByteArray("end");
    // Declared before the manager and so destroyed after it: the manager's tasks end while the
    // server they talk to still exists.
    TestHttpServer server;
    URLSessionManager manager;
};

TEST_F(SessionHooksTest, ACancelledResponseEndsTheTaskWithTheCancelError)
{
    int asked = 0;
    qint64 received = 0;
    manager.setDataTaskDidReceiveResponseBlock([&](const auto &task, const HTTPURLResponse &response) {
        ++asked;
        EXPECT_EQ(task->kind(), URLSessionTask::DataTask);
        EXPECT_EQ(response.statusCode(), 200);
        return URLSessionTask::ResponseDisposition::Cancel;
    });
    // Only here to prove a negative: after Cancel none of the body may reach the data hook, so
    // received stays 0.
    manager.setDataTaskDidReceiveDataBlock([&](const auto &, const QByteArray &chunk) { received += chunk.size(); });
    Finished finished;
    auto task = manager.dataTaskWithRequest(request("/body"), finished.handler());
    task->resume();
    ASSERT_TRUE(finished.wait());
    httptest::settle();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(finished.error.code, urlerror::Cancelled);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(task->state(), URLSessionTask::Completed);
}

TEST_F(SessionHooksTest, ADataTaskTurnedIntoADownloadLandsItsBodyWhereTheDownloadHookSays)
{
    QTemporaryDir dir;
    const QString destination = dir.filePath(QStringLiteral("kept.bin"));
    manager.setDataTaskDidReceiveResponseBlock([](const auto &, const HTTPURLResponse &) {
        return URLSessionTask::ResponseDisposition::BecomeDownload;
    });
    std::shared_ptr<URLSessionTask> became;
    manager.setDataTaskDidBecomeDownloadTaskBlock([&](const auto &task) { became = task; });
    QString temporary;
    // The hook is given the temporary file's path and returns where the file should go. The path
    // is kept so the test can check at the end that the file was moved and not copied.
    manager.setDownloadTaskDidFinishDownloadingBlock([&](const auto &, const QString &path) {
        temporary = path;
        return destination;
    });
    qint64 written = 0;
    // Keeps the latest running total, so after completion it must equal the size of the whole
    // body.
    manager.setDownloadTaskDidWriteDataBlock([&](const auto &, qint64, qint64 total, qint64) { written = total; });
    Finished finished;
    auto task = manager.dataTaskWithRequest(request("/body"), finished.handler());
    task->resume();
    ASSERT_TRUE(finished.wait());
    httptest::settle();

    ASSERT_EQ(became, task) << "the same task goes on as the download";
    EXPECT_EQ(task->kind(), URLSessionTask::DownloadTask);
    // A converted task must leave one list when it enters the other. If it were in both or in
    // neither while still listed, the sums would differ.
    EXPECT_EQ(manager.downloadTasks().size() + manager.dataTasks().size(), manager.tasks().size());
    EXPECT_TRUE(finished.error.isNull()) << finished.error.localizedDescription().toStdString();
    EXPECT_EQ(finished.object.toUrl(), QUrl::fromLocalFile(destination));
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), body);
    EXPECT_EQ(written, body.size());
    EXPECT_FALSE(QFile::exists(temporary));
}

TEST_F(SessionHooksTest, AStreamedUploadRedirectedWith307SendsItsBodyAgainFromTheHooksStream)
{
    const QByteArray upload = QByteArray(20000, 'u') + QByteArray("tail");
    // A 307, unlike a 302 as commonly handled, requires the same method and body at the new
    // address, so the upload has to be sent twice.
    TestHttpServer::Response moved{307, "text/plain", "moved"};
    moved.headers.append({"Location", server.url(QStringLiteral("/landing")).toEncoded()});
    server.route("/upload", moved);
    server.route("/landing", [](const TestHttpServer::Request &r) {
        return TestHttpServer::Response{200, "text/plain", QByteArray::number(r.body.size())};
    });
    int asked = 0;
    // Called only for the second sending, as the first uses the stream set on the request. That
    // stream is used up by then and cannot be rewound, hence a new device with the same content
    // and an expected count of 1.
    manager.setTaskNeedNewBodyStreamBlock([&](const auto &task) -> std::shared_ptr<QIODevice> {
        ++asked;
        EXPECT_EQ(task->kind(), URLSessionTask::UploadTask);
        return std::make_shared<OneTimeBody>(upload);
    });
    URLRequest post = request("/upload");
    post.setMethod("POST");
    post.setBodyStream(std::make_shared<OneTimeBody>(upload));
    // A sequential device cannot tell its length, so the request announces it.
    post.setValue(QByteArray::number(upload.size()), "Content-Length");
    Finished finished;
    auto task = manager.uploadTaskWithStreamedRequest(post, nullptr, finished.handler());
    task->resume();
    ASSERT_TRUE(finished.wait());

    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(finished.error.isNull()) << finished.error.localizedDescription().toStdString();
    EXPECT_EQ(finished.response.statusCode(), 200);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(1).method, QByteArray("POST"));
    EXPECT_EQ(server.requests().at(1).path, QByteArray("/landing"));
    EXPECT_EQ(server.requests().at(1).body, upload);
}

// A body read as from a pipe: it says where it ends only by having nothing more.
class PipeBody : public QIODevice {
public:
    // Opens itself, as a QIODevice cannot be read before it is open. Read-only fits writeData,
    // which refuses everything.
    explicit PipeBody(const QByteArray &data) : m_data(data) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // Adds the base class's count because QIODevice may already have read ahead into its own
    // buffer. Those bytes are past m_at but have not yet reached the reader.
    qint64 bytesAvailable() const override { return m_data.size() - m_at + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxLength) override
    {
        // Never reads past the end: with 4 bytes left and room for 10, n is 4 and m_at reaches the
        // size. The next call then returns 0, and m_at never exceeds the size.
        const qint64 n = qMin<qint64>(maxLength, m_data.size() - m_at);
        memcpy(data, m_data.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qsizetype m_at = 0;
};

// A streamed body whose length nobody can tell goes out in chunks, and arrives whole; one
// that ends before the length it announced fails rather than leaving the server waiting.
TEST_F(SessionHooksTest, AStreamedUploadOfUnknownLengthArrivesWholeAndOneCutShortFails)
{
    const QByteArray upload = QByteArray(300 * 1024, 'u') + QByteArray("tail");
    server.route("/sink", [](const TestHttpServer::Request &r) {
        // Echoes how the body was framed and how much arrived. For 300 * 1024 + 4 bytes without a
        // length, the answer is "chunked 307204".
        return TestHttpServer::Response{200, "text/plain", r.header("Transfer-Encoding") + ' ' + QByteArray::number(r.body.size())};
    });
    qint64 sent = 0;
    manager.setTaskDidSendBodyDataBlock([&sent](const auto &, qint64, qint64 total, qint64) { sent = total; });
    for (const bool announced : {false, true}) {
        SCOPED_TRACE(announced ? "announcing more than it has" : "of unknown length");
        URLRequest post = request("/sink");
        post.setMethod("POST");
        post.setBodyStream(std::make_shared<PipeBody>(upload));
        // Announces 307214 bytes while the stream holds 307204. The server would wait for the last
        // 10, so the client has to notice the shortfall itself.
        if (announced)
            post.setValue(QByteArray::number(upload.size() + 10), "Content-Length");
        Finished finished;
        manager.uploadTaskWithStreamedRequest(post, nullptr, finished.handler())->resume();
        ASSERT_TRUE(finished.wait());
        if (announced) {
            EXPECT_EQ(finished.error.code, urlerror::RequestBodyStreamExhausted);
            // The remaining checks are for an upload that arrived whole, and this one must not.
            continue;
        }
        EXPECT_TRUE(finished.error.isNull()) << finished.error.localizedDescription().toStdString();
        EXPECT_EQ(finished.object.toByteArray(), "chunked " + QByteArray::number(upload.size()));
        EXPECT_EQ(server.requests().last().body, upload);
        EXPECT_EQ(sent, upload.size());
    }
}

// "/private" answers 401 with a Basic challenge until it is sent ann's credential.
void routeAsksForAnn(TestHttpServer &server)
{
    server.route("/private", [](const TestHttpServer::Request &r) {
        // Basic authentication sends the user name and password joined by a colon and encoded in
        // Base64, so the expected header can be built here and compared as a whole.
        if (r.header("Authorization") == "Basic " + QByteArray("ann:secret").toBase64())
            return TestHttpServer::Response{200, "text/plain", "welcome"};
        TestHttpServer::Response ask{401, "text/plain", "who are you"};
        ask.headers.append({QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"figures\"")});
        return ask;
    });
}

// One row per hook: what the row sets up and sends, and what the hook must have changed or seen.
struct HookRow {
    // run installs the hook, notes in the string list what the hook saw and starts the task. check
    // looks at the outcome once the task has ended and things have settled, so a hook called once
    // too often is noticed as well.
    const char *name;
    std::function<void(URLSessionManager &, TestHttpServer &, Finished &, QStringList &)> run;
    std::function<void(const Finished &, const QStringList &, TestHttpServer &)> check;
};

TEST_F(SessionHooksTest, EveryOtherHookIsCalledAndTakesEffect)
{
    const QList<HookRow> rows = {
        {"a redirect the hook refuses stops at the redirect",
         [](URLSessionManager &m, TestHttpServer &s, Finished &f, QStringList &seen) {
             TestHttpServer::Response found{302, "text/plain", "elsewhere"};
             found.headers.append({"Location", s.url(QStringLiteral("/body")).toEncoded()});
             s.route("/moved", found);
             m.setTaskWillPerformHTTPRedirectionBlock(
                 [&seen](const auto &, const HTTPURLResponse &response, const URLRequest &proposed) -> std::optional<URLRequest> {
                     seen << QStringLiteral("%1 to %2").arg(response.statusCode()).arg(proposed.url().path());
                     // Returning no request refuses the redirect. The 302 itself then becomes the
                     // final response, and the server sees only the request for /moved.
                     return std::nullopt;
                 });
             m.dataTaskWithRequest(URLRequest(s.url(QStringLiteral("/moved"))), f.handler())->resume();
         },
         [](const Finished &f, const QStringList &seen, TestHttpServer &s) {
             EXPECT_EQ(seen, QStringList{QStringLiteral("302 to /body")});
             EXPECT_EQ(f.response.statusCode(), 302);
             EXPECT_EQ(s.requests().size(), 1);
         }},
        {"a challenge is answered with the hook's credential",
         [](URLSessionManager &m, TestHttpServer &s, Finished &f, QStringList &seen) {
             routeAsksForAnn(s);
             m.setTaskDidReceiveAuthenticationChallengeBlock([&seen](const auto &, QAuthenticator *authenticator, int failures) {
                 // Records the number of earlier failures along with the realm. 0 shows that this
                 // was the first challenge, and a single entry shows that the credential was
                 // accepted without a second one.
                 seen << QStringLiteral("%1 after %2").arg(authenticator->realm()).arg(failures);
                 authenticator->setUser(QStringLiteral("ann"));
                 authenticator->setPassword(QStringLiteral("secret"));
             });
             m.dataTaskWithRequest(URLRequest(s.url(QStringLiteral("/private"))), f.handler())->resume();
         },
         [](const Finished &f, const QStringList &seen, TestHttpServer &) {
             EXPECT_EQ(seen, QStringList{QStringLiteral("figures after 0")});
             EXPECT_EQ(f.response.statusCode(), 200);
             EXPECT_EQ(f.object.toByteArray(), QByteArray("welcome"));
         }},
        {"sent bytes are reported up to the whole body",
         [](URLSessionManager &m, TestHttpServer &s, Finished &f, QStringList &seen) {
             s.route("/sink", TestHttpServer::Response{200, "text/plain", "ok"});
             m.setTaskDidSendBodyDataBlock([&seen](const auto &, qint64, qint64 total, qint64 expected) {
                 // Assigns instead of appending: progress may be reported many times, and only the
                 // last report matters. For a body of 64 * 1024 both numbers end at 65536.
                 seen = {QString::number(total), QString::number(expected)};
             });
             URLRequest post(s.url(QStringLiteral("/sink")));
             post.setMethod("POST");
             m.uploadTaskWithRequest(post, QByteArray(64 * 1024, 'x'), nullptr, f.handler())->resume();
         },
         [](const Finished &f, const QStringList &seen, TestHttpServer &s) {
             EXPECT_TRUE(f.error.isNull());
             EXPECT_EQ(seen, (QStringList{QStringLiteral("65536"), QStringLiteral("65536")}));
             EXPECT_EQ(s.requests().last().body.size(), 64 * 1024);
         }},
        {"completion is reported once, with the task and its outcome",
         [](URLSessionManager &m, TestHttpServer &s, Finished &f, QStringList &seen) {
             m.setTaskDidCompleteBlock([&seen](const auto &task, const platform::Error &error) {
                 // Appends, so a second completion call would add an entry and fail the
                 // comparison. Kind 0 is the data task and failed 0 means a null error.
                 seen << QStringLiteral("kind %1, failed %2").arg(int(task->kind())).arg(int(!error.isNull()));
             });
             m.dataTaskWithRequest(URLRequest(s.url(QStringLiteral("/body"))), f.handler())->resume();
         },
         [](const Finished &f, const QStringList &seen, TestHttpServer &) {
             EXPECT_EQ(f.object.toByteArray().size(), 5003);
             EXPECT_EQ(seen, QStringList{QStringLiteral("kind 0, failed 0")});
         }},
        {"invalidating the session tells the hook and cancels the running task",
         [](URLSessionManager &m, TestHttpServer &s, Finished &f, QStringList &seen) {
             TestHttpServer::Response never;
             never.mode = TestHttpServer::Mode::Stall;
             s.route("/never", never);
             m.setSessionDidBecomeInvalidBlock([&seen](const platform::Error &error) {
                 seen << QStringLiteral("invalid, error %1").arg(int(!error.isNull()));
             });
             auto task = m.dataTaskWithRequest(URLRequest(s.url(QStringLiteral("/never"))), f.handler());
             task->resume();
             // Waits until the request has reached the server, so that the invalidation meets a
             // running task and not one still about to start.
             testsupport::waitUntil([&s] { return !s.requests().isEmpty(); });
             m.invalidateSessionCancelingTasks(true);
             // The handler reports the cancellation, and the hook comes after it.
             testsupport::waitUntil([&seen] { return !seen.isEmpty(); });
             // Checked inside run, at the moment the hook has been seen. Later the loop waits for
             // the handler anyway, and the order of the two could no longer be told.
             EXPECT_TRUE(f.done);
         },
         [](const Finished &f, const QStringList &seen, TestHttpServer &) {
             EXPECT_EQ(seen, QStringList{QStringLiteral("invalid, error 0")});
             EXPECT_EQ(f.error.code, urlerror::Cancelled);
         }},
    };
    for (const HookRow &row : rows) {
        SCOPED_TRACE(row.name);
        // This server and the manager below hide the fixture's members of the same names. Every
        // row needs its own, since a hook or route left from one row would act in the next and the
        // request counts would add up.
        TestHttpServer server;
        server.route("/body", TestHttpServer::Response{200, "application/octet-stream", body});
        URLSessionManager manager;
        manager.setResponseSerializer(HTTPResponseSerializer::serializer());
        Finished finished;
        QStringList seen;
        row.run(manager, server, finished, seen);
        ASSERT_TRUE(finished.wait());
        httptest::settle();
        row.check(finished, seen, server);
    }
}

// A hook is read when its event happens: one set after the task was made still answers it.
TEST_F(SessionHooksTest, AChallengeHookSetAfterTheTaskWasMadeAnswersItsChallenge)
{
    routeAsksForAnn(server);
    Finished finished;
    auto task = manager.dataTaskWithRequest(request("/private"), finished.handler());
    int asked = 0;
    // Set after the task was made but before it is resumed. If the task had copied the hooks when
    // it was created, nobody would answer the challenge and the response would stay at 401.
    manager.setTaskDidReceiveAuthenticationChallengeBlock([&](const auto &, QAuthenticator *authenticator, int) {
        ++asked;
        authenticator->setUser(QStringLiteral("ann"));
        authenticator->setPassword(QStringLiteral("secret"));
    });
    task->resume();
    ASSERT_TRUE(finished.wait());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(finished.response.statusCode(), 200);
    EXPECT_EQ(finished.object.toByteArray(), QByteArray("welcome"));
}

// Invalidation with one task running and one made but not yet resumed, both ways: every
// completion handler is called once (cancelled, or finished as it would have), and the
// invalidation hook only after the last of them.
TEST_F(SessionHooksTest, InvalidationCallsEveryCompletionHandlerOnceAndThenTheHook)
{
    // Eight bytes sent slowly keep the task running while the session is invalidated, yet the body
    // still ends for the pass that lets it finish.
    server.route("/slow", httptest::trickling(QByteArray(8, 's'), 40));
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelling" : "letting the tasks finish");
        URLSessionManager session;
        session.setResponseSerializer(HTTPResponseSerializer::serializer());
        QStringList order;
        session.setSessionDidBecomeInvalidBlock([&](const platform::Error &) { order << QStringLiteral("invalid"); });
        auto record = [&order](const QString &name) {
            // Writes one entry per call, with the body on success and the error code on failure.
            // The invalidation hook adds to the same list, so the list shows both how often and in
            // which order things were called.
            return [&order, name](const HTTPURLResponse &, const QVariant &object, const platform::Error &error) {
                order << QStringLiteral("%1 %2").arg(name, error.isNull() ? QString::fromLatin1(object.toByteArray()) : QString::number(error.code));
            };
        };
        // The server is shared by both passes. Without clearing, the wait below would be satisfied
        // at once by the first pass's requests, before the new task had reached the server.
        server.clearRequests();
        auto running = session.dataTaskWithRequest(request("/slow"), record(QStringLiteral("running")));
        auto queued = session.dataTaskWithRequest(request("/body"), record(QStringLiteral("queued")));
        running->resume();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !server.requests().isEmpty(); }));
        session.invalidateSessionCancelingTasks(cancel);
        if (!cancel) {
            // Nothing ends while a task still has work to do.
            httptest::settle(100);
            EXPECT_FALSE(order.contains(QStringLiteral("invalid")));
            // A task made before the invalidation may still be started after it and runs to its
            // normal end. Until then it holds back the hook, as checked just above.
            queued->resume();
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return order.contains(QStringLiteral("invalid")); }, 30000)) << order.join(u", ").toStdString();
        httptest::settle(200);
        // Two handlers and one hook make exactly three entries. The pause before this gives a
        // surplus call time to show up.
        ASSERT_EQ(order.size(), 3) << order.join(u", ").toStdString();
        EXPECT_EQ(order.last(), QStringLiteral("invalid"));
        const QString cancelled = QString::number(urlerror::Cancelled);
        // Looks for the entry anywhere before the last place, because the two handlers have no
        // fixed order between them. Only the hook's position is set.
        EXPECT_TRUE(order.contains(cancel ? QStringLiteral("running ") + cancelled : QStringLiteral("running ssssssss")));
        EXPECT_EQ(order.count(cancel ? QStringLiteral("queued ") + cancelled : QStringLiteral("queued ") + QString::fromLatin1(body)), 1);
        EXPECT_TRUE(session.tasks().isEmpty());
    }
}

} // namespace

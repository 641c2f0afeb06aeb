// The managers: base addresses, one call per method, tasks that start suspended and post
// their own resume and suspend, downloads that land (or say why not), and requests that
// cannot be built reaching failure.
#include "HttpTestSupport.h"

#include "http/HTTPRequestOperationManager.h"
#include "http/HTTPSessionManager.h"
#include "http/Networking.h"
#include "http/StreamingMultipartFormData.h"

#include <QFile>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace http;

namespace {

// Sends requests through the operation manager and the session managers to a local server, and
// checks addresses, callbacks, task states, notifications, downloads and archives. SetUp installs
// a JSON route and a 3000-byte file route under /api, and a test may add or replace routes.
// Answers arrive through the event loop, so tests wait on local variables set by the callbacks
// before they look at results or at the requests the server recorded. Tasks made by the data and
// download task calls need resume(), while the calls named after an HTTP method start theirs.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.route("/api/items", TestHttpServer::Response{200, "application/json", R"({"items":[1,2]})"});
        server.route("/api/file", TestHttpServer::Response{200, "application/octet-stream", QByteArray(3000, 'f')});
    }
    QUrl api() const { return server.url(QStringLiteral("/api")); }
    TestHttpServer server;
};

TEST_F(ManagerTest, OperationManagerResolvesUnderTheBaseAndParsesJson)
{
    HTTPRequestOperationManager manager(api());
    // api() has no slash at its end, so the manager must have added it. Relative names depend on
    // that slash to stay under /api.
    EXPECT_TRUE(manager.baseURL().path().endsWith(u"/api/"));
    QVariant result;
    // The parameters of a GET go into the query, so page = 2 becomes "?page=2" in the path the
    // server sees.
    auto operation = manager.GET(QStringLiteral("items"), QVariantMap{{"page", 2}},
                                 [&](const auto &, const QVariant &object) { result = object; }, {});
    ASSERT_TRUE(operation);
    // No failure block is given, so a failed request shows up as this wait running out with the
    // result still invalid.
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.isValid(); }));
    EXPECT_EQ(server.requests().last().path, QByteArray("/api/items?page=2"));
    EXPECT_EQ(result.toMap().value(QStringLiteral("items")).toList().size(), 2);

    bool headDone = false;
    manager.HEAD(QStringLiteral("items"), {}, [&](const auto &op) { headDone = op != nullptr; }, {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return headDone; }));
    EXPECT_EQ(server.requests().last().method, QByteArray("HEAD"));
}

// A HEAD answer announces the length a GET would get and carries no body: the request ends
// at its head, for operations and tasks alike, long before any time-out.
TEST_F(ManagerTest, HeadEndsAtTheHeadWhateverLengthItAnnounces)
{
    server.route("/api/large", TestHttpServer::Response{200, "application/octet-stream", QByteArray(1 << 20, 'l')});
    HTTPRequestOperationManager operations(api());
    HTTPSessionManager sessions(api());
    int succeeded = 0;
    QStringList failures;
    // The generic first parameter accepts an operation or a task, so one block serves both
    // managers.
    const auto failed = [&](const auto &, const platform::Error &error) { failures << error.localizedDescription(); };
    operations.HEAD(QStringLiteral("large"), {}, [&](const auto &) { ++succeeded; }, failed);
    sessions.HEAD(QStringLiteral("large"), {}, [&](const auto &) { ++succeeded; }, failed);
    // Counts endings of either kind, so a failure ends the wait at once and its text is printed by
    // the next check.
    ASSERT_TRUE(testsupport::waitUntil([&] { return succeeded + failures.size() == 2; }, 20000));
    EXPECT_EQ(succeeded, 2) << failures.join(QStringLiteral("; ")).toStdString();
    // Neither manager may have sent a GET in place of the HEAD or in addition to it.
    for (const auto &request : server.requests())
        EXPECT_EQ(request.method, QByteArray("HEAD"));
}

TEST_F(ManagerTest, AbsoluteAddressesIgnoreTheBase)
{
    // Shows the QUrl rule behind the base address: a relative name replaces whatever follows the
    // last slash. From "/api/" the name "items" gives "/api/items", but from "/api" it would give
    // "/items".
    EXPECT_EQ(QUrl(QStringLiteral("http://h/api/")).resolved(QUrl(QStringLiteral("items"))).path(), QStringLiteral("/api/items"));
    // Names under .invalid are reserved and do not resolve, so the request can succeed only if the
    // base is ignored.
    HTTPRequestOperationManager manager(QUrl(QStringLiteral("http://elsewhere.invalid/base")));
    bool done = false;
    manager.GET(server.url(QStringLiteral("/api/items")).toString(), {}, [&](const auto &, const QVariant &) { done = true; }, {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
}

TEST_F(ManagerTest, ARequestThatCannotBeBuiltReachesFailureWithNoOperation)
{
    HTTPRequestOperationManager operations(api());
    platform::Error failure;
    bool noOperation = false;
    // The QSize value is what keeps the request from being built. The call then returns null, and
    // the failure block receives the error with a null operation.
    EXPECT_FALSE(operations.POST(QStringLiteral("items"), QVariantMap{{"size", QSize(1, 1)}}, {},
                                 [&](const auto &op, const platform::Error &e) {
                                     failure = e;
                                     noOperation = op == nullptr;
                                 }));
    // The wait allows the failure block to run either during the call or later from the event
    // loop.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !failure.isNull(); }));
    EXPECT_TRUE(noOperation);

    HTTPSessionManager sessions(api());
    platform::Error sessionFailure;
    EXPECT_FALSE(sessions.POST(QStringLiteral("items"), QVariantMap{{"size", QSize(1, 1)}}, {},
                               [&](const auto &task, const platform::Error &e) {
                                   EXPECT_FALSE(task);
                                   sessionFailure = e;
                               }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sessionFailure.isNull(); }));
    // Checked after both managers have failed, so it covers the two of them: nothing was sent.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ManagerTest, SessionManagerGetsJsonUnderTheBase)
{
    HTTPSessionManager manager(api());
    QVariant result;
    std::shared_ptr<URLSessionTask> seenTask;
    // Both variables are set in the same callback, so once the wait below sees a result the task
    // has been stored too.
    auto task = manager.GET(QStringLiteral("items"), {}, [&](const auto &t, const QVariant &object) {
        result = object;
        seenTask = t;
    }, {});
    ASSERT_TRUE(task);
    // GET has already resumed the task it returns, unlike dataTaskWithHTTPMethod, which leaves it
    // suspended.
    EXPECT_EQ(task->state(), URLSessionTask::Running);
    ASSERT_TRUE(testsupport::waitUntil([&] { return result.isValid(); }));
    EXPECT_EQ(seenTask, task);
    EXPECT_EQ(server.requests().last().path, QByteArray("/api/items"));
    EXPECT_EQ(task->state(), URLSessionTask::Completed);
    // The manager lets go of a task once it has completed, though the caller's pointer stays
    // usable.
    EXPECT_TRUE(manager.tasks().isEmpty());
}

TEST_F(ManagerTest, TasksStartSuspendedAndTwoResumesPostOneNotification)
{
    HTTPSessionManager manager(api());
    // Made without an object, the log counts notifications from every sender. It has to exist
    // before the first resume, or that notification would be missed.
    httptest::NotificationLog log;
    bool done = false;
    auto task = manager.dataTaskWithHTTPMethod("GET", QStringLiteral("items"), {}, [&](const auto &, const QVariant &) { done = true; }, {});
    ASSERT_TRUE(task);
    EXPECT_EQ(task->state(), URLSessionTask::Suspended);
    EXPECT_EQ(manager.dataTasks().size(), 1);
    EXPECT_TRUE(manager.downloadTasks().isEmpty());
    // Gives a request that was wrongly started 50 ms to reach the server before the check that
    // none did.
    httptest::settle(50);
    EXPECT_TRUE(server.requests().isEmpty());
    // The second resume finds the task already running and must post nothing, which is why the
    // resume counts below are 1 and not 2.
    task->resume();
    task->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    httptest::settle();
    EXPECT_EQ(log.count(names::TaskResume), 1);
    EXPECT_EQ(log.count(names::SessionTaskResume), 1);
    EXPECT_EQ(log.count(names::TaskComplete), 1);
}

TEST_F(ManagerTest, ADownloadLandsAtItsDestination)
{
    QTemporaryDir dir;
    URLSessionManager manager;
    // The plain serializer is set so that the octet-stream answer is taken as it is and not
    // parsed.
    manager.setResponseSerializer(HTTPResponseSerializer::serializer());
    const QString destination = dir.filePath(QStringLiteral("file.bin"));
    QVariant object;
    platform::Error error;
    bool done = false;
    std::shared_ptr<Progress> progress;
    // The call fills in the progress pointer passed by address. The first block names the
    // destination, and the second reports the end, whether or not the file could be put there.
    auto task = manager.downloadTaskWithRequest(
        URLRequest(server.url(QStringLiteral("/api/file"))), &progress,
        [&](const auto &, const QString &) { return destination; },
        [&](const HTTPURLResponse &, const QVariant &o, const platform::Error &e) {
            object = o;
            error = e;
            done = true;
        });
    task->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_TRUE(error.isNull());
    // A download hands its handler the address of the file as a local URL, not the bytes, so the
    // content is read back from disk below.
    EXPECT_EQ(object.toUrl(), QUrl::fromLocalFile(destination));
    QFile file(destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(3000, 'f'));
    EXPECT_EQ(progress->completedUnitCount(), 3000);
}

TEST_F(ManagerTest, ADownloadThatCannotBeMovedReachesTheHandler)
{
    QTemporaryDir dir;
    URLSessionManager manager;
    httptest::NotificationLog log;
    platform::Error error;
    bool done = false;
    // The folders in this destination are never created, so the transfer itself can finish but the
    // file cannot be moved. The error must reach the handler and also be posted once as a
    // notification.
    auto task = manager.downloadTaskWithRequest(
        URLRequest(server.url(QStringLiteral("/api/file"))), nullptr,
        [&](const auto &, const QString &) { return dir.filePath(QStringLiteral("missing/folder/file.bin")); },
        [&](const HTTPURLResponse &, const QVariant &, const platform::Error &e) {
            error = e;
            done = true;
        });
    task->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(log.count(names::DownloadFileManagerError), 1);
}

TEST_F(ManagerTest, SuspendingARunningTaskPostsSuspendAndItResumesToTheEnd)
{
    // The server sends 1000 of the 4000 bytes and then stalls, which holds the task in the middle
    // of its body so that it can be suspended at a known point.
    TestHttpServer::Response slow{200, "application/octet-stream", QByteArray(4000, 's')};
    slow.mode = TestHttpServer::Mode::StallMidBody;
    slow.partialBytes = 1000;
    slow.etag = "\"s1\"";
    server.route("/api/slow", slow);
    URLSessionManager manager;
    manager.setResponseSerializer(HTTPResponseSerializer::serializer());
    httptest::NotificationLog log;
    QByteArray body;
    bool done = false;
    qint64 received = 0;
    // Counts the bytes as they come, since the completion handler sees the body only at the end.
    manager.setDataTaskDidReceiveDataBlock([&](const auto &, const QByteArray &chunk) { received += chunk.size(); });
    auto task = manager.dataTaskWithRequest(URLRequest(server.url(QStringLiteral("/api/slow"))),
                                            [&](const HTTPURLResponse &, const QVariant &o, const platform::Error &) {
                                                body = o.toByteArray();
                                                done = true;
                                            });
    task->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return received == 1000; }));
    task->suspend();
    // The route is replaced while the task is suspended, because the first one would stall again.
    // The same etag marks the content as unchanged, and accepting ranges lets the client ask for
    // just the missing 3000 bytes.
    TestHttpServer::Response rest{200, "application/octet-stream", QByteArray(4000, 's')};
    rest.acceptsRanges = true;
    rest.etag = "\"s1\"";
    server.route("/api/slow", rest);
    task->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    httptest::settle();
    // The length shows that the two parts were joined properly: repeating the first 1000 bytes
    // would give 5000, and losing them would give 3000.
    EXPECT_EQ(body, QByteArray(4000, 's'));
    EXPECT_EQ(log.count(names::TaskSuspend), 1);
    // One resume started the task and the other followed the suspend, so two are expected here.
    EXPECT_EQ(log.count(names::TaskResume), 2);
}

TEST_F(ManagerTest, AMultipartPostThroughTheSessionArrives)
{
    HTTPSessionManager manager(api());
    bool done = false;
    // Field "a" comes from the parameters and field "b" from the block, and both must end up as
    // parts of one body. The part call takes the value first and the name second.
    manager.POST(QStringLiteral("items"), QVariantMap{{"a", "1"}},
                 [](StreamingMultipartFormData &form) { form.appendPartWithFormData("2", QStringLiteral("b")); },
                 [&](const auto &, const QVariant &) { done = true; }, {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    const QByteArray body = server.requests().last().body;
    // Matches the end of the part's header, the blank line, the value and the closing line break,
    // so extra header lines after the name or a changed value would fail.
    EXPECT_TRUE(body.contains("name=\"a\"\r\n\r\n1\r\n"));
    EXPECT_TRUE(body.contains("name=\"b\"\r\n\r\n2\r\n"));
}

TEST_F(ManagerTest, CopiesAndArchivesKeepBaseAndSerializers)
{
    HTTPSessionManager manager(api());
    // The manager is rebuilt from its encoded form alone, so whatever is checked below must have
    // been written by encode() or set up again by decode().
    const auto decoded = HTTPSessionManager::decode(manager.encode());
    EXPECT_EQ(decoded->baseURL(), manager.baseURL());
    EXPECT_EQ(decoded->responseSerializer()->className(), QStringLiteral("JSONResponseSerializer"));
    HTTPRequestOperationManager operations(api());
    // The operation manager is checked both ways, once through a direct copy and once through an
    // archive.
    EXPECT_EQ(operations.clone()->baseURL(), operations.baseURL());
    EXPECT_EQ(HTTPRequestOperationManager::decode(operations.encode())->baseURL(), operations.baseURL());
}

} // namespace

// The life of a connection operation: states and notifications, cancel, pause and resume
// with ranges, the state table, batches, archiving and copies, and a refusing sink.
#include "HttpTestSupport.h"

#include "http/BlockOperation.h"
#include "http/HTTPRequestOperation.h"
#include "http/JSONResponseSerializer.h"
#include "http/NetworkThread.h"
#include "http/Networking.h"
#include "http/OperationQueue.h"
#include "http/URLError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace http;
using State = Operation::State;

namespace {

// GoogleTest builds a new fixture for each test, so the routes and the list of received requests
// start empty every time.
class OperationTest : public ::testing::Test {
protected:
    TestHttpServer server;

    std::shared_ptr<URLConnectionOperation> operationFor(const QByteArray &path)
    {
        return std::make_shared<URLConnectionOperation>(URLRequest(server.url(QString::fromLatin1(path))));
    }
};

TEST_F(OperationTest, ASuccessfulRequestGoesReadyExecutingFinishedAndCompletesOnceOnTheMainThread)
{
    server.route("/ok", TestHttpServer::Response{200, "text/plain", "hello"});
    auto operation = operationFor("/ok");
    // Attached before start, or the start notification would be missed.
    httptest::NotificationLog log(operation.get());
    int completions = 0;
    bool onMain = false;
    operation->setCompletionBlock([&] {
        ++completions;
        // Recorded inside the block, because only there does the current thread say where the
        // completion runs.
        onMain = QThread::currentThread() == qApp->thread();
    });
    EXPECT_EQ(operation->state(), State::Ready);
    operation->start();
    // The state changes within start itself, before any reply can have been handled by this
    // thread.
    EXPECT_EQ(operation->state(), State::Executing);
    ASSERT_TRUE(testsupport::waitUntil([&] { return completions > 0; }));
    // Leaves time for a second completion or a stray notification to turn up, which the counts
    // below would then show.
    httptest::settle();
    EXPECT_EQ(operation->state(), State::Finished);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(operation->responseData(), QByteArray("hello"));
    EXPECT_EQ(operation->totalBytesRead(), 5);
    EXPECT_EQ(log.names(), (QStringList{names::OperationStart, names::OperationFinish}));
    // The names are spelled out as well as compared by constant, so changing a constant's text
    // fails here even though posters and observers would still agree with each other.
    EXPECT_EQ(names::OperationStart, QStringLiteral("app.quillmere.networking.operation.start"));
    EXPECT_EQ(names::OperationFinish, QStringLiteral("app.quillmere.networking.operation.finish"));
}

TEST_F(OperationTest, CancelledBeforeStartFinishesWithCancelledAndPostsNoStart)
{
    auto operation = operationFor("/never");
    httptest::NotificationLog log(operation.get());
    operation->cancel();
    // The second cancel checks that repeating it changes nothing.
    operation->cancel();
    // A cancelled operation must still reach Finished when started, or a queue or a dependent
    // operation would wait for it forever. It gets there without a start notification or a request
    // on the wire.
    operation->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return operation->isFinished(); }));
    httptest::settle();
    EXPECT_EQ(operation->error().code, urlerror::Cancelled);
    EXPECT_EQ(operation->error().domain, urlerror::Domain);
    EXPECT_EQ(operation->error().userInfo.value(urlerror::FailingURLKey).toUrl(), operation->request().url());
    EXPECT_EQ(log.count(names::OperationStart), 0);
    EXPECT_TRUE(server.requests().isEmpty());
    // Cancelling a finished operation must leave its error as it was.
    operation->cancel();
    EXPECT_EQ(operation->error().code, urlerror::Cancelled);
}

TEST_F(OperationTest, PausingAReadyOperationPostsNothingAndResumeRunsIt)
{
    server.route("/ok", TestHttpServer::Response{200, "text/plain", "hello"});
    auto operation = operationFor("/ok");
    httptest::NotificationLog log(operation.get());
    operation->pause();
    EXPECT_TRUE(operation->isPaused());
    // An operation that never started has no finish to announce, so the log has to stay empty
    // after this wait. Pausing a running one does post a finish, as a later test checks.
    httptest::settle(50);
    EXPECT_TRUE(log.names().isEmpty());
    // Resume alone sets it going; no call to start follows.
    operation->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return operation->isFinished(); }));
    EXPECT_EQ(operation->responseData(), QByteArray("hello"));
}

// An operation whose connection can hand it a chunk directly, as the network thread does.
class OperationWithLateChunks : public HTTPRequestOperation {
public:
    using HTTPRequestOperation::HTTPRequestOperation;
    // Runs on the caller's thread and at a moment the test picks, so a chunk can be placed right
    // after a pause without depending on a race with the network.
    void receive(const QByteArray &chunk) { connectionDidReceiveData(chunk); }
};

// Kept behind a shared pointer that the completion block also holds, so the counter is still there
// when the block runs after the helper has returned.
struct PausedDownload {
    std::shared_ptr<HTTPRequestOperation> operation;
    int completions = 0;
};

class PauseTest : public OperationTest {
protected:
    // 4000 bytes in two different halves, so a rest joined at the wrong offset or a part stored
    // twice shows up when the bodies are compared.
    const QByteArray body = QByteArray(2000, 'a') + QByteArray(2000, 'b');

    // Starts a download that stalls after 1000 bytes and pauses it there.
    std::shared_ptr<PausedDownload> pauseAfterFirstBytes(httptest::NotificationLog **logOut = nullptr)
    {
        TestHttpServer::Response first{200, "application/octet-stream", body};
        first.mode = TestHttpServer::Mode::StallMidBody;
        first.partialBytes = 1000;
        // The tag is what lets a later resume send If-Range, so that the server continues only if
        // the content is unchanged.
        first.etag = "\"v1\"";
        server.route("/big", first);
        auto download = std::make_shared<PausedDownload>();
        download->operation = std::make_shared<OperationWithLateChunks>(URLRequest(server.url(QStringLiteral("/big"))));
        download->operation->setCompletionBlock([download] { ++download->completions; });
        download->operation->start();
        // An ASSERT cannot be used in a function that returns a value, so a timeout is recorded
        // here and the test goes on. Exactly 1000 bytes must have been counted, because the
        // callers expect a range starting there.
        EXPECT_TRUE(testsupport::waitUntil([&] { return download->operation->totalBytesRead() == 1000; }));
        (void)logOut;
        // The operation is handed back still running, stalled at 1000 bytes; the caller pauses it
        // itself.
        return download;
    }
};

TEST_F(PauseTest, PausingARunningOperationPostsFinishRunsNoCompletionAndResumeAsksForTheRest)
{
    auto download = pauseAfterFirstBytes();
    auto &operation = download->operation;
    // Attached only now, after the start, so the finish posted by the pause should be the single
    // entry.
    httptest::NotificationLog log(operation.get());
    operation->pause();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !log.names().isEmpty(); }, 10000));
    httptest::settle();
    EXPECT_EQ(log.names(), QStringList{names::OperationFinish});
    // The finish notification marks the end of the network activity, not of the operation: it
    // stays paused and runs no completion until a resume brings it to its real end.
    EXPECT_FALSE(operation->isFinished());
    EXPECT_TRUE(operation->isPaused());
    EXPECT_EQ(download->completions, 0);
    // Offsets in a range count from 0, so the 1000 bytes already held are 0 to 999 and the request
    // continues at 1000. The headers are in place after the pause, before any resume.
    EXPECT_EQ(operation->request().valueForHTTPHeaderField("Range"), QByteArray("bytes=1000-"));
    EXPECT_EQ(operation->request().valueForHTTPHeaderField("If-Range"), QByteArray("\"v1\""));

    // Replaces the stalling route before the resume, which would otherwise stall again. The tag is
    // unchanged, so the range is honoured and the reply becomes a 206.
    TestHttpServer::Response rest{200, "application/octet-stream", body};
    rest.acceptsRanges = true;
    rest.etag = "\"v1\"";
    server.route("/big", rest);
    operation->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return download->completions == 1; }));
    EXPECT_EQ(server.requests().last().header("Range"), QByteArray("bytes=1000-"));
    EXPECT_EQ(operation->response().statusCode(), 206);
    // 1000 stored bytes plus the 3000 of the partial reply make the 4000 of the whole body.
    EXPECT_EQ(operation->responseData(), body);
}

TEST_F(PauseTest, BytesArrivingAfterThePauseAreDroppedSoTheResumedRangeFitsTheStoredPart)
{
    auto download = pauseAfterFirstBytes();
    auto &operation = download->operation;
    operation->pause();
    // A chunk the network thread had in hand when the pause came.
    std::static_pointer_cast<OperationWithLateChunks>(operation)->receive(QByteArray(500, 'a'));
    // The 500 late bytes must move neither the range nor the stored part. If they were stored
    // while the range still began at 1000, the result would be 1500 + 3000 = 4500 bytes with a
    // stretch repeated.
    EXPECT_EQ(operation->request().valueForHTTPHeaderField("Range"), QByteArray("bytes=1000-"));

    TestHttpServer::Response rest{200, "application/octet-stream", body};
    rest.acceptsRanges = true;
    rest.etag = "\"v1\"";
    server.route("/big", rest);
    operation->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return download->completions == 1; }));
    EXPECT_EQ(operation->response().statusCode(), 206);
    EXPECT_EQ(operation->responseData(), body);
}

TEST_F(OperationTest, AResumeAnsweredWholeCountsOnlyTheBodyKept)
{
    const QByteArray body = QByteArray(2 << 20, 'a') + QByteArray(2 << 20, 'b');
    TestHttpServer::Response first{200, "application/octet-stream", body};
    first.mode = TestHttpServer::Mode::StallMidBody;
    // The stall comes at 3 MiB of 4, well into the second half of the body.
    first.partialBytes = 3 << 20;
    server.route("/big", first);
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/big"))));
    qint64 lastReportedTotal = 0;
    operation->setDownloadProgressBlock([&](qint64, qint64 total, qint64) { lastReportedTotal = total; });
    int completions = 0;
    operation->setCompletionBlock([&] { ++completions; });
    operation->start();
    // Pausing only after all 3 MiB are counted fixes how much the restart has to discard.
    ASSERT_TRUE(testsupport::waitUntil([&] { return operation->totalBytesRead() == first.partialBytes; }));
    operation->pause();
    // This route does not accept ranges, so the resumed request is answered with the whole body.
    // Both the count and the reported total must then start again: adding up would give 3 + 4 = 7
    // MiB instead of 4.
    server.route("/big", TestHttpServer::Response{200, "application/octet-stream", body});
    operation->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return completions == 1; }));
    // Lets progress reports still on their way arrive before the last total is compared.
    httptest::settle();
    EXPECT_EQ(operation->response().statusCode(), 200);
    EXPECT_EQ(operation->responseData(), body);
    EXPECT_EQ(operation->totalBytesRead(), body.size());
    EXPECT_EQ(lastReportedTotal, body.size());
}

TEST_F(PauseTest, AServerThatIgnoresTheRangeReplacesTheStoredPartInsteadOfDoublingIt)
{
    auto download = pauseAfterFirstBytes();
    download->operation->pause();
    server.route("/big", TestHttpServer::Response{200, "application/octet-stream", body});
    download->operation->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return download->completions == 1; }));
    // The status decides what happens to the stored part: a 206 is appended to it, a 200 replaces
    // it. Appending here would give 1000 + 4000 = 5000 bytes.
    EXPECT_EQ(download->operation->response().statusCode(), 200);
    EXPECT_EQ(download->operation->responseData(), body);
}

// Exposes the protected state change for the table below.
class StateProbe : public Operation {
public:
    using Operation::setState;
    // Marks the probe as cancelled so that a row can be tried under that condition without going
    // through a real cancel.
    void cancelled() { markCancelled(); }
};

TEST(OperationStateTable, AcceptsAndRefusesChangesAsTheTableSays)
{
    // One attempted change: the starting state, the state asked for, whether the operation was
    // cancelled first, and whether the change must be accepted.
    struct Row {
        State from;
        State to;
        bool cancelled;
        bool accepted;
    };
    // Only one pair depends on cancellation: Ready may go straight to Finished if cancelled, and
    // not otherwise. Paused leads only to Ready, so a resume cannot jump back to Executing.
    // Nothing listed leaves Finished, and the changes from a state to itself that are listed are
    // refused.
    const QList<Row> rows = {
        {State::Ready, State::Paused, false, true},      {State::Ready, State::Executing, false, true},
        {State::Ready, State::Finished, false, false},   {State::Ready, State::Finished, true, true},
        {State::Ready, State::Ready, false, false},      {State::Executing, State::Paused, false, true},
        {State::Executing, State::Finished, false, true}, {State::Executing, State::Ready, false, false},
        {State::Executing, State::Executing, false, false}, {State::Paused, State::Ready, false, true},
        {State::Paused, State::Executing, false, false}, {State::Paused, State::Finished, false, false},
        {State::Paused, State::Paused, false, false},    {State::Finished, State::Ready, false, false},
        {State::Finished, State::Executing, false, false}, {State::Finished, State::Paused, false, false},
    };
    for (const Row &row : rows) {
        // A new probe for each row, since there is no way back from Finished and a cancelled mark
        // would carry over into later rows.
        auto probe = std::make_shared<StateProbe>();
        // Walk to the starting state along accepted changes.
        if (row.from == State::Executing || row.from == State::Finished)
            probe->setState(State::Executing);
        // Finished can be reached only through Executing here, because an operation that is not
        // cancelled may not go there from Ready.
        if (row.from == State::Finished)
            probe->setState(State::Finished);
        if (row.from == State::Paused)
            probe->setState(State::Paused);
        // Stops if the walk itself went wrong; the row would otherwise test a change from some
        // other state.
        ASSERT_EQ(probe->state(), row.from);
        if (row.cancelled)
            probe->cancelled();
        EXPECT_EQ(probe->setState(row.to), row.accepted)
            << Operation::keyForState(row.from).toStdString() << " -> " << Operation::keyForState(row.to).toStdString();
        // A refused change must leave the state alone. Paused to Executing, for example, returns
        // false and the state is still Paused.
        EXPECT_EQ(probe->state(), row.accepted ? row.to : row.from);
    }
}

TEST_F(OperationTest, AnEmptyBatchIsOneOperationThatCompletesWithNothing)
{
    bool called = false;
    // Starts at -1 so that a reported 0 differs from a completion that never ran.
    int count = -1;
    const auto batch = URLConnectionOperation::batchOfRequestOperations({}, {}, [&](const auto &ops) {
        called = true;
        count = int(ops.size());
    });
    // Even without requests the batch holds the operation that runs the completion, so callers can
    // queue it without a special case for an empty list.
    ASSERT_EQ(batch.size(), 1);
    OperationQueue queue;
    queue.addOperations(batch);
    ASSERT_TRUE(testsupport::waitUntil([&] { return called; }));
    EXPECT_EQ(count, 0);
}

TEST_F(OperationTest, ABatchOfThreeReportsProgressAfterEachCompletionThenCompletesOnce)
{
    server.route("/ok", TestHttpServer::Response{200, "text/plain", "x"});
    QStringList events;
    QList<std::shared_ptr<URLConnectionOperation>> operations;
    for (int i = 0; i < 3; ++i) {
        auto operation = operationFor("/ok");
        // Set before the batch is made: the batch adds its progress report and must keep this
        // block, running it first. The index is copied, as the loop variable is gone by the time
        // the block runs.
        operation->setCompletionBlock([&events, i] { events.append(QStringLiteral("done %1").arg(i)); });
        operations.append(operation);
    }
    int completions = 0;
    const auto batch = URLConnectionOperation::batchOfRequestOperations(
        operations, [&](int finished, int total) { events.append(QStringLiteral("progress %1/%2").arg(finished).arg(total)); },
        [&](const auto &ops) {
            ++completions;
            events.append(QStringLiteral("all %1").arg(ops.size()));
        });
    ASSERT_EQ(batch.size(), 4);
    // The extra, last operation depends on all three requests, and that is what holds the final
    // completion back until the end.
    EXPECT_EQ(batch.last()->dependencies().size(), 3);
    OperationQueue queue;
    queue.addOperations(batch);
    ASSERT_TRUE(testsupport::waitUntil([&] { return completions > 0; }));
    httptest::settle();
    EXPECT_EQ(completions, 1);
    // Three completions, three progress reports and the final one make 7 events.
    ASSERT_EQ(events.size(), 7) << events.join(u", ").toStdString();
    EXPECT_EQ(events.last(), QStringLiteral("all 3"));
    QStringList progress;
    for (int i = 0; i < 6; ++i) {
        // Even places hold a request's own completion and odd places the progress report that
        // follows it. The requests may finish in any order, so the index after "done" is not
        // checked.
        if (i % 2 == 0)
            EXPECT_TRUE(events.at(i).startsWith(u"done")) << events.join(u", ").toStdString();
        else
            progress.append(events.at(i));
    }
    EXPECT_EQ(progress.last(), QStringLiteral("progress 3/3"));
}

// A sink that takes the first few bytes and then refuses.
class RefusingBuffer : public QBuffer {
public:
    // Refuses a write that would take the buffer past 3 bytes and writes none of it. Returning -1
    // with an error string set is how a QIODevice reports a failed write, and the operation has to
    // pass that text on.
    qint64 writeData(const char *data, qint64 length) override
    {
        if (size() + length > 3) {
            setErrorString(QStringLiteral("disk full"));
            return -1;
        }
        return QBuffer::writeData(data, length);
    }
};

TEST_F(OperationTest, ASinkThatRefusesBytesFailsTheOperationWithoutCountingThem)
{
    // 11 bytes against a limit of 3: arriving as one chunk they are refused at once, 0 + 11 > 3,
    // so nothing is stored.
    server.route("/ok", TestHttpServer::Response{200, "text/plain", "hello world"});
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/ok"))));
    operation->setOutputStream(std::make_shared<RefusingBuffer>());
    platform::Error failure;
    bool succeeded = false;
    operation->setCompletionBlockWithSuccess([&](const auto &, const QVariant &) { succeeded = true; },
                                             [&](const auto &, const platform::Error &e) { failure = e; });
    operation->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return succeeded || !failure.isNull(); }));
    httptest::settle();
    EXPECT_FALSE(succeeded);
    // The failure carries the sink's own message, not a general network error.
    EXPECT_EQ(failure.localizedDescription(), QStringLiteral("disk full"));
    // Bytes count only once the sink has taken them. Counting on arrival would give 11 and put a
    // later range past what is really stored.
    EXPECT_EQ(operation->totalBytesRead(), 0);
}

TEST_F(OperationTest, ArchivingARunningOperationPausesItAndRecordsItReady)
{
    TestHttpServer::Response stall;
    // The server holds back its answer, so the operation is certain to be running when it is
    // archived.
    stall.mode = TestHttpServer::Mode::Stall;
    server.route("/stall", stall);
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/stall"))));
    operation->start();
    // Encoding changes the operation: a running one is paused first, so the archive describes
    // something at rest.
    const QVariantMap archive = operation->encode();
    EXPECT_TRUE(operation->isPaused());
    // Recorded as Ready although the original is now Paused, so the restored operation can simply
    // be started.
    EXPECT_EQ(archive.value(QStringLiteral("state")).toLongLong(), qint64(State::Ready));
    const auto restored = HTTPRequestOperation::decode(archive);
    EXPECT_EQ(restored->state(), State::Ready);
    EXPECT_EQ(restored->request().url(), operation->request().url());
    // The serializer has to come back with its class, or the restored operation would read its
    // response differently.
    EXPECT_EQ(restored->responseSerializer()->className(), QStringLiteral("HTTPResponseSerializer"));
}

TEST_F(OperationTest, ACopyKeepsRequestBlocksAndQueueButNotTheCompletion)
{
    // Never started, so nothing connects to this address.
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(QUrl(QStringLiteral("http://127.0.0.1:9/x"))));
    auto queue = DispatchQueue::serial(QStringLiteral("test"));
    int progressCalls = 0;
    operation->setDownloadProgressBlock([&](qint64, qint64, qint64) { ++progressCalls; });
    operation->setCompletionQueue(queue);
    operation->setCompletionBlock([] {});
    const auto copy = operation->clone();
    EXPECT_EQ(copy->request().url(), operation->request().url());
    EXPECT_EQ(copy->completionQueue(), queue);
    // The completion is left out on purpose of the contract checked here: a copy that kept it
    // would call the original's completion a second time. Whoever runs the copy sets a new one.
    EXPECT_FALSE(copy->completionBlock());
    // The clone must have the original's own class; a plain connection operation would lack the
    // response serializer.
    EXPECT_TRUE(std::dynamic_pointer_cast<HTTPRequestOperation>(copy));
}

} // namespace

namespace {

TEST_F(OperationTest, ResponseObjectWaitsForTheEndAndParsesAgainWithANewSerializer)
{
    server.route("/data", TestHttpServer::Response{200, "application/json; charset=latin1", "{\"a\":1}"});
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(server.url(QStringLiteral("/data"))));
    // Before the end there is nothing to parse, and the result is an invalid QVariant rather than
    // an empty value.
    EXPECT_FALSE(operation->responseObject().isValid());
    EXPECT_TRUE(operation->responseStringEncoding().isEmpty());
    bool parsed = false;
    operation->setCompletionBlockWithSuccess({}, {});
    operation->setCompletionBlock([&] { parsed = true; });
    operation->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return parsed && operation->isFinished(); }));
    // The default serializer hands the bytes back unparsed, even though the content type says
    // JSON.
    EXPECT_EQ(operation->responseObject().toByteArray(), QByteArray("{\"a\":1}"));
    EXPECT_EQ(operation->responseStringEncoding(), QStringLiteral("latin1"));
    // Setting a serializer must discard the object made by the previous one. The stored bytes are
    // then parsed again without a new request, so the same {"a":1} turns from a byte array into a
    // map.
    operation->setResponseSerializer(JSONResponseSerializer::serializer());
    EXPECT_EQ(operation->responseObject().toMap().value(QStringLiteral("a")).toInt(), 1);
    EXPECT_TRUE(operation->error().isNull());
}

TEST_F(OperationTest, AnUnknownCharsetReadsAsUtf8)
{
    server.route("/data", TestHttpServer::Response{200, "text/plain; charset=no-such-set", "caf\xc3\xa9"});
    auto operation = operationFor("/data");
    operation->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return operation->isFinished(); }));
    // An unknown charset is reported as UTF-8, while a known one such as latin1 above keeps the
    // name the server sent.
    EXPECT_EQ(operation->responseStringEncoding(), QStringLiteral("UTF-8"));
    // The last two bytes are a single letter in UTF-8, so five bytes become four characters. Read
    // as Latin-1 they would give five.
    EXPECT_EQ(operation->responseString(), QString::fromUtf8("caf\xc3\xa9"));
}

} // namespace

namespace {

TEST(NetworkThreadTest, OneThreadNamedNetworkingServesEveryOperation)
{
    QThread *thread = http::NetworkThread::thread();
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->objectName(), QStringLiteral("Networking"));
    // A second call must give the same thread; one thread per call would spread the operations
    // over several event loops.
    EXPECT_EQ(http::NetworkThread::thread(), thread);
    EXPECT_TRUE(thread->isRunning());
}

TEST(OperationLifetimeTest, AnUnstartedOperationIsNotKeptAliveByItsBlocks)
{
    // A weak pointer watches the operation without keeping it alive.
    std::weak_ptr<HTTPRequestOperation> weak;
    {
        auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(QUrl(QStringLiteral("http://127.0.0.1:9/"))));
        // The success block is handed the operation when it runs, so whatever wraps it must reach
        // the operation without owning it. A strong reference stored there would form a cycle of
        // operation and block, and leaving the scope would free neither.
        operation->setCompletionBlockWithSuccess([](const auto &, const QVariant &) {}, {});
        weak = operation;
    }
    EXPECT_TRUE(weak.expired());
}

} // namespace

// What a session's end means for its tasks: one made after invalidation ends at once,
// cancelled, sending nothing; destroying the manager calls every running task's handler once
// with the cancellation error. And the base manager is read back from its archive.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/URLError.h"
#include "http/URLSessionManager.h"

#include <gtest/gtest.h>

using namespace http;

namespace {

// Holds the number of calls and the last error. A second call shows as a count of 2 and not as a
// silently replaced error.
struct Calls {
    int count = 0;
    platform::Error error;
};

// The handler owns a share of the counter, so it can still be called after the manager that held
// it is gone.
URLSessionManager::CompletionHandler counting(const std::shared_ptr<Calls> &calls)
{
    return [calls](const HTTPURLResponse &, const QVariant &, const platform::Error &error) {
        ++calls->count;
        calls->error = error;
    };
}

TEST(SessionEnd, ATaskMadeAfterInvalidationEndsAtOnceCancelled)
{
    TestHttpServer server;
    server.route("/body", TestHttpServer::Response{200, "text/plain", "body"});
    URLSessionManager manager;
    bool invalidated = false;
    manager.setSessionDidBecomeInvalidBlock([&](const platform::Error &) { invalidated = true; });
    // With false, running tasks would be left to finish. There are none, so the session can end
    // right away, and the hook tells when it has.
    manager.invalidateSessionCancelingTasks(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return invalidated; }));

    for (const auto kind : {URLSessionTask::DataTask, URLSessionTask::DownloadTask}) {
        auto calls = std::make_shared<Calls>();
        const URLRequest request(server.url(QStringLiteral("/body")));
        auto task = kind == URLSessionTask::DataTask ? manager.dataTaskWithRequest(request, counting(calls))
                                                     : manager.downloadTaskWithRequest(request, nullptr, nullptr, counting(calls));
        ASSERT_TRUE(task);
        // The wait comes before resume on purpose: the handler has to be called for a task nobody
        // started. The resume that follows must then change nothing, which the pause and the count
        // of 1 confirm.
        ASSERT_TRUE(testsupport::waitUntil([&] { return calls->count > 0; }));
        task->resume();
        httptest::settle(100);
        EXPECT_EQ(calls->count, 1);
        EXPECT_EQ(calls->error.code, urlerror::Cancelled);
        EXPECT_EQ(task->state(), URLSessionTask::Completed);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(SessionEnd, DestroyingTheManagerCallsEveryRunningTasksHandlerOnceCancelled)
{
    TestHttpServer server;
    // The stalled answer keeps the started tasks running until the manager is destroyed, so their
    // handlers can only report the cancellation.
    server.route("/quiet", TestHttpServer::Response{200, "text/plain", "x", {}, TestHttpServer::Mode::Stall});
    // Both lists are declared outside the inner block so that they outlive the manager, whose
    // destruction at the end of that block is what is being tested.
    QList<std::shared_ptr<Calls>> calls;
    QList<std::shared_ptr<URLSessionTask>> tasks;
    {
        URLSessionManager manager;
        // Covers three situations: 0 is a started data task, 1 a data task never resumed, and 2 a
        // started download.
        for (int i = 0; i < 3; ++i) {
            calls.append(std::make_shared<Calls>());
            const URLRequest request(server.url(QStringLiteral("/quiet")));
            tasks.append(i == 2 ? manager.downloadTaskWithRequest(request, nullptr, nullptr, counting(calls.last()))
                                : manager.dataTaskWithRequest(request, counting(calls.last())));
            if (i != 1)
                tasks.last()->resume(); // the second is made and never started
        }
        // Two requests and not three, as the task that was not resumed sends nothing. Without this
        // wait the manager could be destroyed before the others were really running.
        ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() == 2; }));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return std::all_of(calls.begin(), calls.end(), [](const auto &c) { return c->count > 0; });
    }));
    httptest::settle(200);
    for (const auto &c : calls) {
        EXPECT_EQ(c->count, 1);
        EXPECT_EQ(c->error.code, urlerror::Cancelled);
    }
    // The task objects outlive their manager while the test holds them, and even the one never
    // started has to reach Completed.
    for (const auto &task : tasks)
        EXPECT_TRUE(testsupport::waitUntil([&] { return task->state() == URLSessionTask::Completed; }));
}

TEST(SessionEnd, TheBaseManagerIsReadBackFromItsArchive)
{
    URLSessionConfiguration configuration = URLSessionConfiguration::defaultSessionConfiguration();
    configuration.timeoutIntervalForRequest = 17;
    configuration.HTTPAdditionalHeaders = {{QByteArray("X-Figures"), QByteArray("1")}};
    URLSessionManager manager(configuration);
    const auto decoded = URLSessionManager::decode(manager.encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sessionConfiguration().timeoutIntervalForRequest, 17);
    EXPECT_EQ(decoded->sessionConfiguration().HTTPAdditionalHeaders, configuration.HTTPAdditionalHeaders);
    // Encoding again and comparing the bytes covers whatever the archive holds beyond the two
    // settings read above.
    EXPECT_EQ(decoded->encode(), manager.encode());
}

} // namespace

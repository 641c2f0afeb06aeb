// Servers that misbehave: a body that trickles, an answer larger than the request takes,
// and the agent every request names.
#include "HttpTestSupport.h"

#include "http/HTTPRequestOperation.h"
#include "http/HTTPRequestSerializer.h"
#include "http/URLError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace http;

namespace {

// Sends requests to a local server that answers too slowly, with too much, or with a body that
// expands too far, and checks how the operation ends. A test installs a route, builds a request
// for the same path and hands it to run(), which starts an operation and processes events until a
// completion callback fires or the wait runs out. The callbacks fill in the shared outcome that
// the test then reads. The compressed cases drive the operation directly, because they compare its
// response data as well as its error.
struct Outcome {
    bool done = false;
    platform::Error error;
    qint64 progressBytes = 0;
    qint64 elapsedMs = 0;
};

class HostileServerTest : public ::testing::Test {
protected:
    TestHttpServer server;

    std::shared_ptr<Outcome> run(URLRequest request, int waitMs = 10000)
    {
        // Shared because the callbacks hold it by value: one that fires after the wait has given
        // up still writes to a live outcome.
        auto outcome = std::make_shared<Outcome>();
        auto operation = std::make_shared<HTTPRequestOperation>(request);
        // The first argument is added up, so it is taken as the size of one step and not as a
        // running total.
        operation->setDownloadProgressBlock([outcome](qint64 bytes, qint64, qint64) { outcome->progressBytes += bytes; });
        QElapsedTimer clock;
        clock.start();
        // Both callbacks copy the clock, and the copies keep its starting point. It therefore has
        // to be started before these lambdas are built.
        operation->setCompletionBlockWithSuccess(
            [outcome, clock](const auto &, const QVariant &) {
                outcome->done = true;
                outcome->elapsedMs = clock.elapsed();
            },
            [outcome, clock](const auto &, const platform::Error &error) {
                outcome->done = true;
                outcome->error = error;
                outcome->elapsedMs = clock.elapsed();
            });
        operation->start();
        // When the wait runs out the outcome is returned as it stands, with done still false.
        testsupport::waitUntil([&] { return outcome->done; }, waitMs);
        return outcome;
    }

    URLRequest request(const QByteArray &path) const { return URLRequest(server.url(QString::fromLatin1(path))); }
};

TEST_F(HostileServerTest, ATricklingBodyFailsAtTheDeadlineThoughItNeverFallsSilent)
{
    // A byte every 400 ms for a minute: a deadline that only counted silence would
    // never end it inside the wait's cap.
    TestHttpServer::Response trickle = httptest::trickling(QByteArray(150, 'a'), 400);
    server.route("/slow", trickle);
    URLRequest slow = request("/slow");
    // The interval is in seconds. At one byte every 0.4 s about three bytes fit into 1.5 s, while
    // the whole body would need 150 × 0.4 = 60 s.
    slow.setTimeoutInterval(1.5);
    const auto outcome = run(slow, 30000);
    ASSERT_TRUE(outcome->done);
    EXPECT_EQ(outcome->error.code, urlerror::TimedOut);
    // Bytes did arrive, so the time-out did not come from a server that stayed silent.
    EXPECT_GT(outcome->progressBytes, 0);
    // Never before the deadline; how long after it depends on the machine.
    EXPECT_GE(outcome->elapsedMs, 1400);

    // The same pace finishing well inside the time-out succeeds.
    trickle.body = "abc";
    // Three bytes at 400 ms take a little over a second, against a time-out of 20 s. The changed
    // response has to be routed again under the same path.
    server.route("/slow", trickle);
    slow.setTimeoutInterval(20);
    EXPECT_TRUE(run(slow, 30000)->error.isNull());
}

TEST_F(HostileServerTest, AnAnswerPastTheBoundFails)
{
    struct BoundCase {
        const char *name;
        TestHttpServer::Response response;
        qint64 bound;
        bool fails;
        int bodyRead; // whether any body byte reached the caller (-1: either)
    };
    // The body stays empty and just its length is set, so the table need not hold 200 MB of data.
    auto generated = [](qint64 length, TestHttpServer::Mode mode) {
        TestHttpServer::Response response{200, "application/octet-stream", {}};
        response.generatedLength = length;
        response.mode = mode;
        return response;
    };
    // An announced length over the bound must fail before a body byte is passed on. A chunked
    // answer announces no length, so the excess shows up during the transfer and some bytes may
    // have been delivered by then. The bound is inclusive: exactly 1 << 20 = 1048576 bytes
    // succeed.
    const QList<BoundCase> cases = {
        {"announced 200 MB", generated(200 << 20, TestHttpServer::Mode::Normal), 1 << 20, true, 0},
        {"chunked past the bound", generated(2 << 20, TestHttpServer::Mode::Chunked), 1 << 20, true, -1},
        {"exactly the bound", generated(1 << 20, TestHttpServer::Mode::Chunked), 1 << 20, false, 1},
        {"no bound", generated(3 << 20, TestHttpServer::Mode::Normal), URLRequest::NoBodyLimit, false, 1},
    };
    for (const BoundCase &c : cases) {
        server.route("/big", c.response);
        URLRequest big = request("/big");
        big.setMaximumBodyLength(c.bound);
        const auto outcome = run(big);
        // Leaves 50 ms for late progress callbacks, so that bytes delivered after the end would
        // still be counted below.
        httptest::settle(50);
        ASSERT_TRUE(outcome->done) << c.name;
        // An error that was never set has code 0, which stands for success here.
        EXPECT_EQ(outcome->error.code, c.fails ? urlerror::DataLengthExceedsMaximum : 0) << c.name;
        if (c.bodyRead >= 0)
            EXPECT_EQ(outcome->progressBytes > 0, c.bodyRead == 1) << c.name;
        // Even a failed request must not have passed on more bytes than its bound.
        if (c.fails)
            EXPECT_LE(outcome->progressBytes, c.bound) << c.name;
    }
}

// A compressed answer is expanded as it arrives; one that expands past the guard fails with
// its reason instead of handing over what came before, bounded or not.
TEST_F(HostileServerTest, ACompressedAnswerThatExpandsTooFarOrBreaksFails)
{
    // qCompress gives a zlib stream after a four-byte length: the body of a "deflate" answer.
    auto deflated = [](const QByteArray &plain) { return qCompress(plain, 9).mid(4); };
    // The header makes the client expand the body on arrival, so the sizes that count in this test
    // are those after expansion.
    auto answer = [](const QByteArray &body) {
        TestHttpServer::Response response{200, "application/json", body};
        response.headers.append({QByteArray("Content-Encoding"), QByteArray("deflate")});
        return response;
    };
    // The rising number makes the lines differ, so this text shrinks far less than a run of zero
    // bytes, which deflate can reduce about a thousandfold.
    QByteArray text;
    for (int i = 0; text.size() < (2 << 20); ++i)
        text += "{\"rate\": " + QByteArray::number(i) + "},\n";
    struct CompressedCase {
        const char *name;
        QByteArray body;
        qint64 bound;
        qint64 code;
    };
    // Both bombs are 64 MB of zeros. The second has a bound of 512 MB, which 64 MB does not reach,
    // so its failure has to come from the guard on expansion and not from the bound. The honest
    // text, just over 2 MB, must pass that same guard.
    const QList<CompressedCase> cases = {
        {"a bomb, unbounded", deflated(QByteArray(64 << 20, '\0')), URLRequest::NoBodyLimit, urlerror::DataLengthExceedsMaximum},
        {"a bomb under a large bound", deflated(QByteArray(64 << 20, '\0')), 512 << 20, urlerror::DataLengthExceedsMaximum},
        {"an honest answer", deflated(text), URLRequest::NoBodyLimit, 0},
    };
    for (const CompressedCase &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("/packed", answer(c.body));
        URLRequest packed = request("/packed");
        packed.setMaximumBodyLength(c.bound);
        // This completion block takes no arguments and runs for success and failure alike, so the
        // result is read from the operation afterwards.
        auto operation = std::make_shared<HTTPRequestOperation>(packed);
        bool done = false;
        operation->setCompletionBlock([&] { done = true; });
        operation->start();
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 20000));
        EXPECT_EQ(operation->error().code, c.code) << operation->error().localizedDescription().toStdString();
        if (c.code == 0)
            EXPECT_EQ(operation->responseData(), text);
        else
            EXPECT_TRUE(operation->responseData().isNull());
        // The wording is checked too, so that the caller is told the answer was too large and not
        // merely that it was broken.
        if (c.code == urlerror::DataLengthExceedsMaximum)
            EXPECT_TRUE(operation->error().localizedDescription().contains(u"larger")) << operation->error().localizedDescription().toStdString();
    }
}

TEST_F(HostileServerTest, EveryRequestNamesTheApplication)
{
    server.route("/ua", TestHttpServer::Response{200, "text/plain", "ok"});
    ASSERT_TRUE(run(request("/ua"))->done);
    URLRequest own = request("/ua");
    own.setValue("Caller/1.0", "User-Agent");
    ASSERT_TRUE(run(own)->done);
    // The count makes the indices below certain: 0 is the request with the default agent, 1 the
    // one that set its own.
    ASSERT_EQ(server.requests().size(), 2);
    const QByteArray agent = server.requests().at(0).header("User-Agent");
    EXPECT_EQ(agent, HTTPRequestSerializer::defaultUserAgent());
    // Qt's network stack sends an agent beginning with Mozilla when a request has none, so this
    // would show a header that was left out.
    EXPECT_FALSE(agent.startsWith("Mozilla"));
    EXPECT_EQ(server.requests().at(1).header("User-Agent"), QByteArray("Caller/1.0"));

    // A version set after the first request is in every request made after it.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("9.87-later"));
    ASSERT_TRUE(run(request("/ua"))->done);
    // The version belongs to the whole process, so the old one is put back for the tests that run
    // later.
    QCoreApplication::setApplicationVersion(version);
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_TRUE(server.requests().at(2).header("User-Agent").contains("/9.87-later ("))
        << server.requests().at(2).header("User-Agent").constData();
}

} // namespace

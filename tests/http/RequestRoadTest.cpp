// The road the reference-rate download takes: a GET through HTTPRequestOperation with the
// XML parser serializer, started and dropped, with exactly one of success or failure
// arriving on the main thread.
#include "HttpTestSupport.h"

#include "http/HTTPRequestOperation.h"
#include "http/URLError.h"
#include "http/XMLParser.h"
#include "http/XMLParserDelegate.h"
#include "http/XMLParserResponseSerializer.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

using namespace http;

namespace {

// What the two blocks of a download report. They share it with the test, so it outlives whichever
// lets go first.
struct RoadOutcome {
    int successes = 0;
    int failures = 0;
    // Combined with &= on each call, so a single call on another thread leaves it false for good.
    bool onMainThread = true;
    QVariant object;
    platform::Error error;
    // Set from the block's argument, since startDownload keeps no operation; tests read the raw
    // response through it.
    std::shared_ptr<HTTPRequestOperation> operation;
    int calls() const { return successes + failures; }
};

// Starts a GET for `url` with an XML parser serializer and drops the operation; the
// outcome fills in as the blocks run.
std::shared_ptr<RoadOutcome> startDownload(const URLRequest &request)
{
    // Captured by value in both blocks, so a late call still finds it even if the test has already
    // returned.
    auto outcome = std::make_shared<RoadOutcome>();
    auto operation = std::make_shared<HTTPRequestOperation>(request);
    operation->setResponseSerializer(XMLParserResponseSerializer::serializer());
    operation->setCompletionBlockWithSuccess(
        [outcome](const std::shared_ptr<HTTPRequestOperation> &op, const QVariant &object) {
            ++outcome->successes;
            outcome->onMainThread &= QThread::currentThread() == qApp->thread();
            outcome->object = object;
            outcome->operation = op;
        },
        [outcome](const std::shared_ptr<HTTPRequestOperation> &op, const platform::Error &error) {
            ++outcome->failures;
            outcome->onMainThread &= QThread::currentThread() == qApp->thread();
            outcome->error = error;
            outcome->operation = op;
        });
    // The local pointer goes when this function returns, so the download must keep itself alive
    // until a block has run.
    operation->start();
    return outcome;
}

std::shared_ptr<RoadOutcome> startDownload(const QUrl &url, double timeout = URLRequest::DefaultTimeoutInterval)
{
    URLRequest request(url);
    request.setTimeoutInterval(timeout);
    return startDownload(request);
}

// Returns whether a call came in time. It settles before returning so that a test comparing the
// counts with 1 also catches a second call.
bool waitForOutcome(const std::shared_ptr<RoadOutcome> &outcome, int timeoutMs = 10000)
{
    const bool done = testsupport::waitUntil([&] { return outcome->calls() > 0; }, timeoutMs);
    httptest::settle(); // a second call, if any, would arrive now
    return done;
}

// Notes only element names and the number of errors, enough to tell how far a parse got.
class ElementRecorder : public XMLParserDelegate {
public:
    QStringList elements;
    int errors = 0;
    void didStartElement(XMLParser &, const QString &name, const QString &, const QString &,
                         const QMap<QString, QString> &) override
    {
        elements.append(name);
    }
    void parseErrorOccurred(XMLParser &, const platform::Error &) override { ++errors; }
};

class RequestRoadTest : public ::testing::Test {
protected:
    TestHttpServer server;
};

TEST_F(RequestRoadTest, XmlAnswerCallsSuccessOnceOnTheMainThreadWithAnUnstartedParser)
{
    server.route("/feed.xml", TestHttpServer::Response{200, "text/xml", "<a/>"});
    auto outcome = startDownload(server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(waitForOutcome(outcome));
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_EQ(outcome->failures, 0);
    EXPECT_TRUE(outcome->onMainThread);

    // The serializer hands over a parser that has not run. The delegate and the namespace setting
    // are therefore still in time here, and parse() does the work on the spot.
    auto parser = outcome->object.value<std::shared_ptr<XMLParser>>();
    ASSERT_TRUE(parser);
    ElementRecorder recorder;
    parser->setShouldProcessNamespaces(true);
    parser->setDelegate(&recorder);
    EXPECT_TRUE(parser->parse());
    EXPECT_EQ(recorder.elements, QStringList{QStringLiteral("a")});
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, "GET");
}

// The download itself succeeds, because the serializer does not parse; the DTD is refused only
// when parse() is called.
TEST_F(RequestRoadTest, ADocumentWithADtdFailsToParseBeforeItsFirstElement)
{
    server.route("/feed.xml", TestHttpServer::Response{
                                  200, "application/xml",
                                  "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"expanded\">]><a v=\"&e;\">&e;</a>"});
    auto outcome = startDownload(server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(waitForOutcome(outcome));
    ASSERT_EQ(outcome->successes, 1);
    auto parser = outcome->object.value<std::shared_ptr<XMLParser>>();
    ASSERT_TRUE(parser);
    ElementRecorder recorder;
    parser->setDelegate(&recorder);
    EXPECT_FALSE(parser->parse());
    // The entity would be expanded in the first element, so an empty list shows that the parser
    // stopped before reaching it.
    EXPECT_TRUE(recorder.elements.isEmpty());
    EXPECT_EQ(recorder.errors, 1);
    EXPECT_EQ(parser->parserError().code, XMLParser::DTDNotAllowedError);
}

TEST_F(RequestRoadTest, NotFoundFailsOnceWithTheStatusErrorCarryingUrlResponseAndData)
{
    // The content type is one the serializer accepts, so the status alone is the cause of the
    // failure.
    server.route("/feed.xml", TestHttpServer::Response{404, "text/xml", "<missing/>"});
    const QUrl url = server.url(QStringLiteral("/feed.xml"));
    auto outcome = startDownload(url);
    ASSERT_TRUE(waitForOutcome(outcome));
    EXPECT_EQ(outcome->successes, 0);
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_TRUE(outcome->onMainThread);
    const platform::Error &error = outcome->error;
    EXPECT_EQ(error.domain, HTTPResponseSerializer::ErrorDomain);
    EXPECT_EQ(error.code, -1011);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Request failed: not found (404)"));
    // The error carries the URL, the response and the body, so a failure block can inspect the
    // answer without the operation.
    EXPECT_EQ(error.userInfo.value(urlerror::FailingURLKey).toUrl(), url);
    EXPECT_EQ(error.userInfo.value(HTTPResponseSerializer::FailingResponseKey).value<HTTPURLResponse>().statusCode(), 404);
    EXPECT_EQ(error.userInfo.value(HTTPResponseSerializer::FailingDataKey).toByteArray(), QByteArray("<missing/>"));
}

TEST_F(RequestRoadTest, UnacceptableContentTypeFailsOnce)
{
    // A good status with a type that is not XML, the reverse of the case above.
    server.route("/feed.xml", TestHttpServer::Response{200, "text/html", "x"});
    auto outcome = startDownload(server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(waitForOutcome(outcome));
    EXPECT_EQ(outcome->successes, 0);
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.code, -1016);
    EXPECT_EQ(outcome->error.localizedDescription(), QStringLiteral("Request failed: unacceptable content-type: text/html"));
}

TEST_F(RequestRoadTest, AnEmptyBodyOfAnotherTypeStillSucceedsWithAParserOverNothing)
{
    // The same status and type as in the test before; only the empty body differs, and it turns
    // the failure into a success.
    server.route("/feed.xml", TestHttpServer::Response{200, "text/html", ""});
    auto outcome = startDownload(server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(waitForOutcome(outcome));
    ASSERT_EQ(outcome->successes, 1);
    auto parser = outcome->object.value<std::shared_ptr<XMLParser>>();
    ASSERT_TRUE(parser);
    EXPECT_TRUE(parser->data().isEmpty());
}

TEST_F(RequestRoadTest, ARefusedPortFailsOnceAsCannotConnect)
{
    quint16 closedPort = 0;
    {
        // Borrows a free port and closes it at the end of the block, so that nothing should be
        // listening when the request connects.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(closedPort));
    auto outcome = startDownload(url);
    ASSERT_TRUE(waitForOutcome(outcome));
    EXPECT_EQ(outcome->successes, 0);
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.domain, urlerror::Domain);
    EXPECT_EQ(outcome->error.code, urlerror::CannotConnectToHost);
    EXPECT_EQ(outcome->error.userInfo.value(urlerror::FailingURLKey).toUrl(), url);
}

TEST_F(RequestRoadTest, AStallPastTheTimeoutFailsOnceAsTimedOut)
{
    // The server takes the request and never answers, so the time-out is what ends it.
    TestHttpServer::Response stall;
    stall.mode = TestHttpServer::Mode::Stall;
    server.route("/feed.xml", stall);
    auto outcome = startDownload(server.url(QStringLiteral("/feed.xml")), 1.0);
    // The wait is far longer than the request's own time-out, so a slow machine does not fail the
    // test.
    ASSERT_TRUE(waitForOutcome(outcome, 20000));
    EXPECT_EQ(outcome->successes, 0);
    ASSERT_EQ(outcome->failures, 1);
    EXPECT_EQ(outcome->error.domain, urlerror::Domain);
    EXPECT_EQ(outcome->error.code, urlerror::TimedOut);
}

TEST_F(RequestRoadTest, ABodyCutOffMidwayIsAFailureNotATruncatedSuccess)
{
    TestHttpServer::Response cut{200, "text/xml", "<rates><rate/><rate/><rate/></rates>"};
    cut.mode = TestHttpServer::Mode::CloseMidBody;
    // The server closes after "<rates><ra", 10 of the body's 36 bytes.
    cut.partialBytes = 10;
    server.route("/feed.xml", cut);
    auto outcome = startDownload(server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(waitForOutcome(outcome));
    EXPECT_EQ(outcome->successes, 0);
    ASSERT_EQ(outcome->failures, 1);
    // Only the domain is checked, not which error the broken connection is reported as.
    EXPECT_EQ(outcome->error.domain, urlerror::Domain);
}

TEST_F(RequestRoadTest, AChunkedAnswerArrivesWhole)
{
    TestHttpServer::Response chunked{200, "text/xml; charset=utf-8", "<rates><rate currency=\"USD\"/></rates>"};
    chunked.mode = TestHttpServer::Mode::Chunked;
    server.route("/feed.xml", chunked);
    auto outcome = startDownload(server.url(QStringLiteral("/feed.xml")));
    ASSERT_TRUE(waitForOutcome(outcome));
    ASSERT_EQ(outcome->successes, 1);
    // Compared with the whole body, so chunk sizes left in it or a lost chunk would show.
    EXPECT_EQ(outcome->operation->responseData(), chunked.body);
    EXPECT_EQ(outcome->operation->responseString(), QString::fromUtf8(chunked.body));
}

} // namespace

// A method or a field name that is not a token would be read by the server as something
// else (a second field, another request line): the request fails before any connection.
TEST_F(RequestRoadTest, AHeadThatCannotBeSentFailsBeforeAnyConnection)
{
    struct Case {
        QByteArray method, name, value;
    };
    // The names fail for a colon, a space, a tab, emptiness or a byte outside ASCII; the values
    // for line breaks or a NUL; the methods for a space, a line break, parentheses or emptiness.
    // The value with a NUL gives its length, as the constructor would otherwise stop at the NUL
    // and leave a harmless "a".
    const Case cases[] = {
        {"GET", "X-Note: injected", "1"}, {"GET", "X Note", "1"},    {"GET", "X-Note\t", "1"},
        {"GET", "", "1"},                 {"GET", "X-Caf\xc3\xa9", "1"}, {"GET", "X-Note", "a\r\nHost: elsewhere"},
        {"GET", "X-Note", "a\nb"},        {"GET", "X-Note", QByteArray("a\0b", 3)},
        {"GE T", "X-Note", "1"},          {"GET /other HTTP/1.1\r\nX:", "X-Note", "1"},
        {"G(E)T", "X-Note", "1"},         {"", "X-Note", "1"},
    };
    // A bare listener instead of the test server, because what matters is whether a connection is
    // opened at all.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = listener.nextPendingConnection()) {
            ++connections;
            socket->abort();
        }
    });
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(listener.serverPort()));
    for (const Case &c : cases) {
        // Built with explicit lengths, so that the trace shows the bytes exactly as the case holds
        // them.
        SCOPED_TRACE(std::string(c.method.constData(), c.method.size()) + " | " + std::string(c.name.constData(), c.name.size()));
        URLRequest request(url);
        request.setMethod(c.method);
        // The value comes first and the field name second.
        request.setValue(c.value, c.name);
        auto outcome = startDownload(request);
        ASSERT_TRUE(waitForOutcome(outcome));
        EXPECT_EQ(outcome->successes, 0);
        EXPECT_EQ(outcome->failures, 1);
        EXPECT_EQ(outcome->error.code, urlerror::BadURL);
    }
    EXPECT_EQ(connections, 0);

    // The same request with a sendable head does reach the server.
    URLRequest request(url);
    // Without this request, a count of 0 could also mean that the listener never counts. It is
    // dropped unanswered, so only its arrival is checked, not its success.
    request.setValue("1", "X-Note");
    auto outcome = startDownload(request);
    ASSERT_TRUE(waitForOutcome(outcome));
    // The listener's signal needs the event loop to run, and may come after the outcome.
    EXPECT_TRUE(testsupport::waitUntil([&] { return connections == 1; }, 10000));
}

namespace {

// A server that holds every request it has read until told to answer, counting how many
// connections it holds at once.
class HoldingServer : public QObject {
public:
    // Each connection is counted as held from the moment it is accepted, and moves on to `read`
    // once its head is complete.
    HoldingServer()
    {
        listen.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&listen, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = listen.nextPendingConnection()) {
                held.append(socket);
                mostAtOnce = std::max(mostAtOnce, int(held.size()));
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    // peek leaves the bytes in the socket, so an incomplete head is looked at
                    // again, whole, on the next signal. It looks at no more than 65536 bytes.
                    if (!socket->peek(1 << 16).contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    read.append(socket);
                    // While `answering` is false, the request waits in `read` until answerRead()
                    // is called.
                    if (answering)
                        answerRead();
                });
            }
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.xml").arg(listen.serverPort())); }
    // Answers every request read so far and closes its connection, so each connection serves one
    // request and a waiting one needs a new one.
    void answerRead()
    {
        // Empties `read` before the loop, so the list is not changed while it is walked and no
        // request is answered twice.
        for (QTcpSocket *socket : std::exchange(read, {})) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 4\r\n\r\n<a/>");
            socket->disconnectFromHost();
            held.removeAll(socket);
        }
    }
    QTcpServer listen;
    QList<QTcpSocket *> held;
    QList<QTcpSocket *> read;
    // The highest size `held` has reached. It never falls, so it can be checked after the
    // connections have closed.
    int mostAtOnce = 0;
    // Affects requests read from now on; those already held still need a call to answerRead().
    bool answering = false;
};

} // namespace

// Forty requests at once to one server open no more connections than Qt's own manager did;
// the others wait their turn, and a server that is full keeps no other server waiting.
TEST_F(RequestRoadTest, ManyRequestsToOneServerTakeTurnsOnAFewConnections)
{
    HoldingServer busy;
    HoldingServer other;
    // Answers on arrival, so a request to it can finish while the busy server holds all of its
    // own.
    other.answering = true;
    QList<std::shared_ptr<RoadOutcome>> outcomes;
    for (int i = 0; i < 40; ++i)
        outcomes.append(startDownload(busy.url()));
    // Nothing has been answered yet, so six of the forty hold the connections and the other 34 are
    // waiting.
    ASSERT_TRUE(testsupport::waitUntil([&] { return busy.read.size() == 6; }, 30000));
    auto elsewhere = startDownload(other.url());
    ASSERT_TRUE(waitForOutcome(elsewhere));
    EXPECT_EQ(elsewhere->successes, 1);
    EXPECT_EQ(busy.mostAtOnce, 6);

    // Set before the held six are released. Otherwise the requests that take their places would be
    // held in turn, and the test would stall after the first round.
    busy.answering = true;
    busy.answerRead();
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](const auto &o) { return o->calls() > 0; }); },
        60000));
    for (const auto &outcome : outcomes)
        EXPECT_EQ(outcome->successes, 1);
    // Checked again after the queue has drained, since a limit could also be broken while finished
    // requests make room for waiting ones.
    EXPECT_LE(busy.mostAtOnce, 6);
}

// A request cancelled, or timed out, while it waits for its turn gives its place in the queue
// up: the requests behind it still get theirs.
TEST_F(RequestRoadTest, ARequestThatEndsWhileWaitingItsTurnHoldsNoOneUp)
{
    HoldingServer busy;
    QList<std::shared_ptr<RoadOutcome>> outcomes;
    // Six held requests fill the server's share of connections, so anything started after them has
    // to queue.
    for (int i = 0; i < 6; ++i)
        outcomes.append(startDownload(busy.url()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return busy.read.size() == 6; }, 30000));
    // It never gets a connection, so its time-out has to run while it is still in the queue.
    auto waiting = startDownload(busy.url(), 0.2);
    ASSERT_TRUE(waitForOutcome(waiting));
    EXPECT_EQ(waiting->error.code, urlerror::TimedOut);
    // Queued after the timed-out request has failed. It succeeds only if that request left no
    // place taken.
    auto last = startDownload(busy.url());
    busy.answering = true;
    busy.answerRead();
    ASSERT_TRUE(waitForOutcome(last));
    EXPECT_EQ(last->successes, 1);
    EXPECT_LE(busy.mostAtOnce, 6);
}

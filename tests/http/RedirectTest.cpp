// Redirects through the client against the loopback server, for every redirect status, every
// kind of body and every way a redirect can be decided: without a hook the outcome (status,
// body, the requests the server saw) is the one bare Qt gives on the same server; a hook
// that follows gets the same; a hook that refuses stops at the redirect. A loop ends with the
// too-many-redirects error after the same number of requests, whatever the body.
#include "HttpTestSupport.h"

#include "http/HTTPRequestOperation.h"
#include "http/URLError.h"
#include "http/URLSessionManager.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace http;

namespace {

enum class RedirectBody { None, Data, Stream };
enum class RedirectHook { None, Follows, Refuses };

const QByteArray redirectUpload = QByteArray(30000, 'p') + "end";

struct RedirectOutcome {
    int status = 0;
    QByteArray body;
    QList<QByteArray> seen; // method, path and body length of the requests the server saw, each once
    int requests = 0;       // the requests the server saw, one sent again on a new connection counted once
    qint64 errorCode = 0;
};

class RedirectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int status : {301, 302, 303, 307, 308}) {
            TestHttpServer::Response moved{status, "text/plain", "moved"};
            moved.headers.append({"Location", server.url(QStringLiteral("/to")).toEncoded()});
            server.route("/from/" + QByteArray::number(status), moved);
            // Each hop of the loop has a number of its own, so that a request sent again on a
            // fresh connection (which Qt does when a kept connection drops under it) is told
            // from a hop followed.
            server.route("/loop/" + QByteArray::number(status), [this, status](const TestHttpServer::Request &r) {
                const int hop = QUrlQuery(QUrl(QString::fromLatin1(r.path))).queryItemValue(QStringLiteral("hop")).toInt();
                TestHttpServer::Response loop{status, "text/plain", "again"};
                loop.headers.append({"Location", server.url(QStringLiteral("/loop/%1?hop=%2").arg(status).arg(hop + 1)).toEncoded()});
                return loop;
            });
        }
        server.route("/to", [](const TestHttpServer::Request &r) {
            return TestHttpServer::Response{200, "text/plain", r.method + " " + QByteArray::number(r.body.size())};
        });
    }

    int distinctRequests() const
    {
        QSet<QByteArray> distinct;
        for (const auto &r : server.requests())
            distinct.insert(r.method + ' ' + r.path);
        return int(distinct.size());
    }

    // Each request the server saw, once, in the order they came: under load Qt sometimes sends
    // a request again on a fresh connection, the same request twice, which is not a hop more.
    QList<QByteArray> seen() const
    {
        QList<QByteArray> list;
        for (const auto &r : server.requests()) {
            const QByteArray request = r.method + ' ' + r.path + ' ' + QByteArray::number(r.body.size());
            if (!list.contains(request))
                list << request;
        }
        return list;
    }

    // What Qt does by itself with the same request.
    RedirectOutcome bare(const QString &path, RedirectBody kind)
    {
        server.clearRequests();
        QNetworkAccessManager manager;
        QNetworkRequest request(server.url(path));
        QBuffer stream;
        stream.setData(redirectUpload);
        QNetworkReply *reply = nullptr;
        if (kind == RedirectBody::None)
            reply = manager.get(request);
        else if (kind == RedirectBody::Data)
            reply = manager.sendCustomRequest(request, "POST", redirectUpload);
        else {
            stream.open(QIODevice::ReadOnly);
            reply = manager.sendCustomRequest(request, "POST", &stream);
        }
        EXPECT_TRUE(testsupport::waitUntil([reply] { return reply->isFinished(); }, 10000));
        RedirectOutcome outcome;
        outcome.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        outcome.body = reply->readAll();
        outcome.errorCode = reply->error() == QNetworkReply::TooManyRedirectsError ? urlerror::HTTPTooManyRedirects : 0;
        outcome.seen = seen();
        outcome.requests = distinctRequests();
        delete reply;
        return outcome;
    }

    URLRequest clientRequest(const QString &path, RedirectBody kind) const
    {
        URLRequest request(server.url(path));
        if (kind != RedirectBody::None)
            request.setMethod("POST");
        if (kind == RedirectBody::Stream) {
            auto stream = std::make_shared<QBuffer>();
            stream->setData(redirectUpload);
            request.setBodyStream(stream);
            request.setValue(QByteArray::number(redirectUpload.size()), "Content-Length");
        }
        return request;
    }

    // Through a session task; `asked` counts the hook's calls.
    RedirectOutcome session(const QString &path, RedirectBody kind, RedirectHook hook, int *asked)
    {
        server.clearRequests();
        URLSessionManager manager;
        manager.setResponseSerializer(HTTPResponseSerializer::serializer());
        if (hook != RedirectHook::None)
            manager.setTaskWillPerformHTTPRedirectionBlock(
                [hook, asked](const auto &, const HTTPURLResponse &, const URLRequest &proposed) -> std::optional<URLRequest> {
                    ++*asked;
                    return hook == RedirectHook::Follows ? std::optional<URLRequest>(proposed) : std::nullopt;
                });
        bool done = false;
        RedirectOutcome outcome;
        auto handler = [&](const HTTPURLResponse &response, const QVariant &object, const platform::Error &error) {
            outcome.status = int(response.statusCode());
            outcome.body = object.toByteArray();
            outcome.errorCode = error.code;
            done = true;
        };
        const URLRequest request = clientRequest(path, kind);
        std::shared_ptr<URLSessionTask> task;
        if (kind == RedirectBody::None)
            task = manager.dataTaskWithRequest(request, handler);
        else if (kind == RedirectBody::Data)
            task = manager.uploadTaskWithRequest(request, redirectUpload, nullptr, handler);
        else
            task = manager.uploadTaskWithStreamedRequest(request, nullptr, handler);
        task->resume();
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, 10000));
        httptest::settle(50);
        outcome.seen = seen();
        outcome.requests = distinctRequests();
        return outcome;
    }

    // Through a request operation, the road of the application's own downloads.
    RedirectOutcome operation(const QString &path, RedirectBody kind, RedirectHook hook, int *asked)
    {
        server.clearRequests();
        URLRequest request = clientRequest(path, kind);
        if (kind == RedirectBody::Data)
            request.setBody(redirectUpload);
        auto op = std::make_shared<HTTPRequestOperation>(request);
        if (hook != RedirectHook::None)
            op->setRedirectResponseBlock([hook, asked](const URLRequest &proposed, const HTTPURLResponse &) -> std::optional<URLRequest> {
                ++*asked;
                return hook == RedirectHook::Follows ? std::optional<URLRequest>(proposed) : std::nullopt;
            });
        bool done = false;
        op->setCompletionBlock([&] { done = true; });
        op->start();
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, 10000));
        httptest::settle(50);
        RedirectOutcome outcome;
        outcome.status = int(op->response().statusCode());
        outcome.body = op->error().isNull() ? op->responseData() : QByteArray();
        outcome.errorCode = op->error().code;
        outcome.seen = seen();
        outcome.requests = distinctRequests();
        return outcome;
    }

    TestHttpServer server;
};

const char *bodyName(RedirectBody kind)
{
    return kind == RedirectBody::None ? "GET" : kind == RedirectBody::Data ? "data POST" : "streamed POST";
}

TEST_F(RedirectTest, EveryRedirectEndsAsBareQtOrTheHookDecides)
{
    for (int status : {301, 302, 303, 307, 308}) {
        for (RedirectBody kind : {RedirectBody::None, RedirectBody::Data, RedirectBody::Stream}) {
            const QString path = QStringLiteral("/from/%1").arg(status);
            const RedirectOutcome qt = bare(path, kind);
            ASSERT_EQ(qt.status, 200) << status << " " << bodyName(kind);
            ASSERT_EQ(qt.seen.size(), 2);
            for (RedirectHook hook : {RedirectHook::None, RedirectHook::Follows, RedirectHook::Refuses}) {
                for (bool viaSession : {true, false}) {
                    if (!viaSession && kind == RedirectBody::Stream)
                        continue; // the operation's streamed bodies are not sent again
                    SCOPED_TRACE(::testing::Message() << status << " " << bodyName(kind) << ", hook " << int(hook)
                                                      << (viaSession ? ", session task" : ", request operation"));
                    int asked = 0;
                    const RedirectOutcome got = viaSession ? session(path, kind, hook, &asked) : operation(path, kind, hook, &asked);
                    EXPECT_EQ(asked, hook == RedirectHook::None ? 0 : 1);
                    if (hook == RedirectHook::Refuses) {
                        // The redirect is the answer, which the session's serializer refuses
                        // as a status outside 2xx.
                        EXPECT_EQ(got.errorCode, viaSession ? urlerror::BadServerResponse : 0);
                        EXPECT_EQ(got.status, status);
                        EXPECT_EQ(got.seen, QList<QByteArray>{qt.seen.first()});
                        if (!viaSession)
                            EXPECT_EQ(got.body, QByteArray("moved"));
                    } else {
                        EXPECT_EQ(got.errorCode, 0);
                        EXPECT_EQ(got.status, qt.status);
                        EXPECT_EQ(got.body, qt.body);
                        EXPECT_EQ(got.seen, qt.seen);
                    }
                }
            }
        }
    }
}

TEST_F(RedirectTest, ALoopEndsWithTooManyRedirectsAfterQtsLimitForEveryBody)
{
    const int limit = QNetworkRequest().maximumRedirectsAllowed();
    for (int status : {302, 307}) {
        for (RedirectBody kind : {RedirectBody::None, RedirectBody::Data, RedirectBody::Stream}) {
            const QString path = QStringLiteral("/loop/%1").arg(status);
            const RedirectOutcome qt = bare(path, kind);
            for (RedirectHook hook : {RedirectHook::None, RedirectHook::Follows}) {
                SCOPED_TRACE(::testing::Message() << status << " " << bodyName(kind) << ", hook " << int(hook));
                int asked = 0;
                const RedirectOutcome got = session(path, kind, hook, &asked);
                EXPECT_EQ(got.errorCode, urlerror::HTTPTooManyRedirects);
                EXPECT_EQ(asked, hook == RedirectHook::None ? 0 : limit);
                // The first request and one for each hop followed.
                EXPECT_EQ(got.requests, limit + 1);
                if (kind != RedirectBody::Stream) {
                    EXPECT_EQ(qt.errorCode, urlerror::HTTPTooManyRedirects);
                    EXPECT_EQ(qt.requests, limit + 1);
                }
            }
        }
    }
}

TEST_F(RedirectTest, AHookSetAfterTheTaskWasMadeDecidesItsRedirect)
{
    URLSessionManager manager;
    manager.setResponseSerializer(HTTPResponseSerializer::serializer());
    bool done = false;
    int status = 0;
    auto task = manager.dataTaskWithRequest(URLRequest(server.url(QStringLiteral("/from/302"))),
                                            [&](const HTTPURLResponse &response, const QVariant &, const platform::Error &) {
                                                status = int(response.statusCode());
                                                done = true;
                                            });
    int asked = 0;
    manager.setTaskWillPerformHTTPRedirectionBlock([&](const auto &, const HTTPURLResponse &, const URLRequest &) -> std::optional<URLRequest> {
        ++asked;
        return std::nullopt;
    });
    task->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(status, 302);
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace

// Credentials the caller controls: with shouldUseCredentialStorage off an operation sends
// only the credential it gives itself, never one another operation gave; a challenge block
// or hook that refuses ends in 401 (or 407 from a proxy), never in 200; and what proves who
// the caller is does not follow a redirect to another origin. Also run as a program of its
// own, so that no credential of another test is in the process.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/HTTPRequestOperationManager.h"
#include "http/URLSessionManager.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <gtest/gtest.h>

using namespace http;

namespace {

const QByteArray AnnRight = "Basic " + QByteArray("ann:secret").toBase64();

// "/private" answers 401 until it is sent ann's credential; "/gate" answers 407 as a proxy
// does until it is sent pat's.
void routeGuarded(TestHttpServer &server)
{
    server.route("/private", [](const TestHttpServer::Request &r) {
        if (r.header("Authorization") == AnnRight)
            return TestHttpServer::Response{200, "text/plain", "welcome"};
        TestHttpServer::Response ask{401, "text/plain", "who are you"};
        ask.headers.append({QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"figures\"")});
        return ask;
    });
    server.route("/gate", [](const TestHttpServer::Request &r) {
        if (r.header("Proxy-Authorization") == "Basic " + QByteArray("pat:pass").toBase64())
            return TestHttpServer::Response{200, "text/plain", "through"};
        TestHttpServer::Response ask{407, "text/plain", "not through"};
        ask.headers.append({QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"gate\"")});
        return ask;
    });
}

enum class Given { Right, Wrong, None, RefusingBlock };

struct Ended {
    bool done = false;
    int status = 0;
    bool failed = false;
};

Ended runOperation(const QUrl &url, Given given, bool storage, const URLCredential &right)
{
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(url));
    operation->setShouldUseCredentialStorage(storage);
    if (given == Given::Right)
        operation->setCredential(right);
    else if (given == Given::Wrong)
        operation->setCredential({QStringLiteral("ann"), QStringLiteral("guess")});
    else if (given == Given::RefusingBlock)
        operation->setWillSendRequestForAuthenticationChallengeBlock([](QAuthenticator *, int) {});
    auto ended = std::make_shared<Ended>();
    operation->setCompletionBlockWithSuccess(
        [ended](const auto &op, const QVariant &) {
            ended->status = op->response().statusCode();
            ended->done = true;
        },
        [ended](const auto &op, const platform::Error &) {
            ended->status = op ? op->response().statusCode() : 0;
            ended->failed = true;
            ended->done = true;
        });
    operation->start();
    EXPECT_TRUE(testsupport::waitUntil([&] { return ended->done; }, 20000));
    return *ended;
}

// A data task of `manager` for `url` whose challenge hook answers with `credential`, or
// refuses when it is null; the status it ended with, and the realms the hook was asked for.
int taskStatus(URLSessionManager &manager, const QUrl &url, const URLCredential &credential, QStringList *realms)
{
    manager.setTaskDidReceiveAuthenticationChallengeBlock([realms, credential](const auto &, QAuthenticator *authenticator, int) {
        *realms << authenticator->realm();
        if (!credential.isNull()) {
            authenticator->setUser(credential.user);
            authenticator->setPassword(credential.password);
        }
    });
    int status = 0;
    manager.dataTaskWithRequest(URLRequest(url), [&](const HTTPURLResponse &response, const QVariant &, const platform::Error &) {
        status = response.statusCode();
    })->resume();
    EXPECT_TRUE(testsupport::waitUntil([&] { return status != 0; }));
    return status;
}

// A session's hook asked once for `realm`: refusing ends in `refused`, answering with
// `credential` in 200.
void expectHookDecides(const QUrl &url, const URLCredential &credential, int refused, const QString &realm)
{
    URLSessionManager manager;
    manager.setResponseSerializer(HTTPResponseSerializer::serializer());
    for (const bool answers : {false, true}) {
        SCOPED_TRACE(answers ? "answers" : "refuses");
        QStringList realms;
        EXPECT_EQ(taskStatus(manager, url, answers ? credential : URLCredential(), &realms), answers ? 200 : refused);
        EXPECT_EQ(realms, QStringList{realm});
    }
}

class CredentialTest : public ::testing::Test {
protected:
    void SetUp() override { routeGuarded(server); }
    void TearDown() override { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }
    TestHttpServer server;
};

TEST_F(CredentialTest, OffMeansEachOperationsOwnCredentialOnlyAndARefusingBlockEndsIn401)
{
    const URLCredential ann{QStringLiteral("ann"), QStringLiteral("secret")};
    const QUrl url = server.url(QStringLiteral("/private"));
    // An earlier operation gave the right credential, and the process may keep it.
    const Ended first = runOperation(url, Given::Right, true, ann);
    ASSERT_EQ(first.status, 200);

    struct Row {
        const char *name;
        Given given;
        bool storage;
        int status;
    };
    const QList<Row> rows{
        {"right, storage off", Given::Right, false, 200},
        {"wrong, storage off", Given::Wrong, false, 401},
        {"none, storage off", Given::None, false, 401},
        {"a refusing block, storage off", Given::RefusingBlock, false, 401},
        {"right, storage on", Given::Right, true, 200},
        // The kept credential answers once the operation's own has none, or was refused.
        {"wrong, storage on", Given::Wrong, true, 200},
        {"none, storage on", Given::None, true, 200},
        {"a refusing block, storage on", Given::RefusingBlock, true, 401},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        const Ended ended = runOperation(url, row.given, row.storage, ann);
        EXPECT_EQ(ended.status, row.status);
        EXPECT_EQ(ended.failed, row.status != 200);
        ASSERT_FALSE(server.requests().isEmpty());
        EXPECT_TRUE(server.requests().first().header("Authorization").isEmpty()) << "no credential sent unasked";
        if (!row.storage || row.given == Given::RefusingBlock) {
            for (const auto &request : server.requests())
                if (row.given != Given::Right)
                    EXPECT_NE(request.header("Authorization"), AnnRight) << "another operation's credential";
        }
    }

    // The operation manager hands its setting to every operation it makes.
    HTTPRequestOperationManager manager(server.url(QStringLiteral("/")));
    manager.setShouldUseCredentialStorage(false);
    int status = 0;
    manager.GET(QStringLiteral("private"), {}, {}, [&](const auto &op, const auto &) { status = op->response().statusCode(); });
    ASSERT_TRUE(testsupport::waitUntil([&] { return status != 0; }));
    EXPECT_EQ(status, 401);
}

// A credential let through with storage off is not kept for anyone: another server (another
// origin, so nothing kept before counts) asked later with storage on and no credential refuses.
TEST_F(CredentialTest, ACredentialGivenWithStorageOffIsNotKept)
{
    TestHttpServer fresh;
    routeGuarded(fresh);
    const URLCredential ann{QStringLiteral("ann"), QStringLiteral("secret")};
    const QUrl url = fresh.url(QStringLiteral("/private"));
    EXPECT_EQ(runOperation(url, Given::Right, false, ann).status, 200);
    EXPECT_EQ(runOperation(url, Given::None, true, ann).status, 401);
    // Given with storage on, it is kept for its origin and realm.
    EXPECT_EQ(runOperation(url, Given::Right, true, ann).status, 200);
    EXPECT_EQ(runOperation(url, Given::None, true, ann).status, 200);
    EXPECT_EQ(runOperation(url, Given::None, false, ann).status, 401);
}

// A Basic challenge is answered among others or alone, in any case, with its realm quoted or
// bare; a server that offers only a scheme this client does not speak gets no answer, and its
// 401 is the response. A credential in the address answers first, unasked of anyone.
TEST_F(CredentialTest, ABasicChallengeIsAnsweredWhereverItStandsInTheField)
{
    struct Row {
        const char *name;
        QByteArray challenge;
        QString realm; // null: the hook is never asked
    };
    const QList<Row> rows{
        {"Basic alone", "Basic realm=\"figures\"", QStringLiteral("figures")},
        {"Basic after another scheme", "Negotiate, Basic realm=\"both\"", QStringLiteral("both")},
        {"lower case and a bare realm", "basic realm=bare", QStringLiteral("bare")},
        {"a quoted quote in the realm", "Basic realm=\"say \\\"hi\\\"\", charset=\"UTF-8\"", QStringLiteral("say \"hi\"")},
        {"NTLM only", "NTLM", QString()},
        {"a scheme named like Basic", "Basicly realm=\"no\"", QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        server.route("/asks", [row](const TestHttpServer::Request &r) {
            if (r.header("Authorization") == AnnRight)
                return TestHttpServer::Response{200, "text/plain", "welcome"};
            TestHttpServer::Response ask{401, "text/plain", "who are you"};
            ask.headers.append({QByteArray("WWW-Authenticate"), row.challenge});
            return ask;
        });
        URLSessionManager manager;
        manager.setResponseSerializer(HTTPResponseSerializer::serializer());
        QStringList realms;
        const int status = taskStatus(manager, server.url(QStringLiteral("/asks")), {QStringLiteral("ann"), QStringLiteral("secret")}, &realms);
        EXPECT_EQ(status, row.realm.isNull() ? 401 : 200);
        EXPECT_EQ(realms, row.realm.isNull() ? QStringList() : QStringList{row.realm});
    }

    QUrl withUser = server.url(QStringLiteral("/private"));
    withUser.setUserName(QStringLiteral("ann"));
    withUser.setPassword(QStringLiteral("secret"));
    server.clearRequests();
    EXPECT_EQ(runOperation(withUser, Given::RefusingBlock, false, {}).status, 200);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_TRUE(server.requests().first().header("Authorization").isEmpty());
    EXPECT_FALSE(server.requests().first().path.contains("ann")) << "the address's credential is never in the request line";
}

TEST_F(CredentialTest, ASessionHookThatRefusesEndsIn401AndOneThatAnswersIn200)
{
    const URLCredential ann{QStringLiteral("ann"), QStringLiteral("secret")};
    const QUrl url = server.url(QStringLiteral("/private"));
    ASSERT_EQ(runOperation(url, Given::Right, true, ann).status, 200);
    expectHookDecides(url, ann, 401, QStringLiteral("figures"));
}

TEST_F(CredentialTest, AProxysQuestionReachesTheBlockTheHookAndTheCredential)
{
    // Every request goes through the test server as an HTTP proxy; the host it names is
    // never looked up.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
    const QUrl url(QStringLiteral("http://figures.test/gate"));
    const URLCredential pat{QStringLiteral("pat"), QStringLiteral("pass")};
    EXPECT_EQ(runOperation(url, Given::Right, true, pat).status, 200);
    EXPECT_EQ(runOperation(url, Given::RefusingBlock, true, pat).status, 407);
    EXPECT_EQ(runOperation(url, Given::None, false, pat).status, 407);

    expectHookDecides(url, pat, 407, QStringLiteral("gate"));
}

TEST_F(CredentialTest, ARedirectToAnotherOriginDropsWhatProvesTheCaller)
{
    TestHttpServer other;
    other.route("/landing", TestHttpServer::Response{200, "text/plain", "landed"});
    TestHttpServer::Response moved{302, "text/plain", ""};
    moved.headers.append({"Location", other.url(QStringLiteral("/landing")).toEncoded()});
    server.route("/moved", moved);
    TestHttpServer::Response near{302, "text/plain", ""};
    near.headers.append({QByteArray("Location"), QByteArray("/landing")});
    server.route("/near", near);
    server.route("/landing", TestHttpServer::Response{200, "text/plain", "landed"});

    const auto sent = [](const QUrl &url, bool putBack) {
        URLRequest request(url);
        request.setValue(AnnRight, "Authorization");
        request.setValue("session=1", "Cookie");
        request.setValue("Basic cGF0OnBhc3M=", "Proxy-Authorization");
        auto operation = std::make_shared<HTTPRequestOperation>(request);
        if (putBack)
            operation->setRedirectResponseBlock([](const URLRequest &proposed, const HTTPURLResponse &) {
                URLRequest again = proposed;
                again.setValue(AnnRight, "Authorization");
                return std::optional<URLRequest>(again);
            });
        bool done = false;
        operation->setCompletionBlock([&] { done = true; });
        operation->start();
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }));
        EXPECT_EQ(operation->response().statusCode(), 200);
    };
    sent(server.url(QStringLiteral("/moved")), false);
    ASSERT_EQ(other.requests().size(), 1);
    for (const QByteArray name : {"Authorization", "Cookie", "Proxy-Authorization"})
        EXPECT_TRUE(other.requests().last().header(name).isEmpty()) << name.constData();
    sent(server.url(QStringLiteral("/moved")), true);
    EXPECT_EQ(other.requests().last().header("Authorization"), AnnRight) << "a redirect block may put it back";
    EXPECT_TRUE(other.requests().last().header("Cookie").isEmpty());

    // The same origin keeps them.
    sent(server.url(QStringLiteral("/near")), false);
    EXPECT_EQ(server.requests().last().path, QByteArray("/landing"));
    EXPECT_EQ(server.requests().last().header("Authorization"), AnnRight);
    EXPECT_EQ(server.requests().last().header("Cookie"), QByteArray("session=1"));
}

} // namespace

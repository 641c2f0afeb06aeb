// HTTPS through the application's HTTP proxy goes by CONNECT: the tunnel's question for
// credentials reaches the operation's credential and the session's hook, a refusal ends in
// an error rather than an answer, and the server's certificate is checked end to end. Cookies
// the server sets come back to it through the shared jar, and only when the request handles
// cookies.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/HTTPRequestOperation.h"
#include "http/SecurityPolicy.h"
#include "http/URLError.h"
#include "http/URLSessionManager.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace http;

namespace {

// A CONNECT proxy on 127.0.0.1 that asks for pat's credential and then tunnels every
// connection to `target`, whatever host it was asked for.
class TunnelProxy : public QObject {
public:
    // Port 0 lets the system pick a free port, which port() then reports. The inner loop drains
    // the queue of pending connections, since one signal may stand for several.
    explicit TunnelProxy(quint16 target) : m_target(target)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                accept(client);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // One entry for each complete CONNECT head, so a request that is asked for its credential and
    // answers leaves two: "CONNECT other.test:50000 HTTP/1.1", then the same line ending in "+".
    QStringList asked; // the CONNECT lines, with "+" when a credential came along
    // Counts only the CONNECTs that brought the credential; a 407 leaves it alone.
    int tunnels = 0;

private:
    // Serves one client in two phases. Until a CONNECT with the credential arrives, the first
    // readyRead handler gathers and judges the head; after that the "tunnel" property silences it
    // and a second handler passes bytes on unread.
    void accept(QTcpSocket *client)
    {
        // Takes the socket over from m_server. It goes with deleteLater when it disconnects, or
        // with the proxy if that ends first.
        client->setParent(this);
        // Shared by the copies of the handler, because a head may arrive over several reads.
        auto buffer = std::make_shared<QByteArray>();
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
            // This handler stays connected after the tunnel opens. Without the check it would read
            // the TLS bytes into the buffer before the forwarding handler saw them.
            if (client->property("tunnel").toBool())
                return;
            *buffer += client->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            // Whatever follows the four bytes of the blank line already belongs to the tunnel, so
            // it is kept for the upstream.
            const QByteArray rest = buffer->mid(end + 4);
            buffer->clear();
            const bool credential = head.contains("Proxy-Authorization: Basic " + QByteArray("pat:pass").toBase64());
            asked << QString::fromLatin1(head.left(head.indexOf('\r'))) + (credential ? QStringLiteral("+") : QString());
            if (!credential) {
                // The refusal closes the connection, so an answer to the question comes as a new
                // CONNECT on a new socket, with a buffer of its own.
                client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"tunnel\"\r\n"
                              "Content-Length: 0\r\nConnection: close\r\n\r\n");
                client->disconnectFromHost();
                return;
            }
            ++tunnels;
            client->setProperty("tunnel", true);
            // A child of the client socket, so both ends of the tunnel are deleted together.
            auto *upstream = new QTcpSocket(client);
            // The client hears 200 only once the upstream is connected; its TLS handshake
            // therefore starts when there is somewhere to send it.
            connect(upstream, &QTcpSocket::connected, client, [client, upstream, rest] {
                client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                if (!rest.isEmpty())
                    upstream->write(rest);
            });
            connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
            connect(client, &QTcpSocket::readyRead, upstream, [client, upstream] { upstream->write(client->readAll()); });
            // disconnectFromHost still sends what is waiting to be written, so the end of an
            // answer is not lost when the server closes first.
            connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
            upstream->connectToHost(QHostAddress::LocalHost, m_target);
        });
    }

    QTcpServer m_server;
    quint16 m_target;
};

// Adds the test root as an anchor, so certificates can be verified without the system's store. The
// host name is still compared, which the wrong-host test below relies on.
std::shared_ptr<SecurityPolicy> tunnelPolicy()
{
    auto policy = SecurityPolicy::defaultPolicy();
    policy->setAnchorCertificates({httptest::certificate(QStringLiteral("root"))});
    return policy;
}

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.route("/data", TestHttpServer::Response{200, "text/plain", "through the tunnel"});
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    }
    // The application proxy is process-wide: left in place, it would send later tests to a proxy
    // that no longer exists.
    void TearDown() override { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

    // The host name the certificate is for; the proxy alone knows where it is.
    QUrl url() const { return QUrl(QStringLiteral("https://other.test:%1/data").arg(server.port())); }

    // Declared before the proxy because members are initialised in order and the proxy's
    // initialiser needs this server's port.
    TestHttpServer server{{httptest::certificate(QStringLiteral("other.test"))}, httptest::key(QStringLiteral("other.test"))};
    TunnelProxy proxy{server.port()};
};

TEST_F(ProxyTest, AnHttpsRequestGoesThroughTheTunnelOnceItsQuestionIsAnswered)
{
    // A null credential means the operation is given none, and `answered` says which set of
    // expectations applies.
    struct Row {
        const char *name;
        URLCredential credential;
        bool answered;
    };
    for (const Row &row : {Row{"answered by the operation's credential", {QStringLiteral("pat"), QStringLiteral("pass")}, true},
                           Row{"refused", {}, false}}) {
        SCOPED_TRACE(row.name);
        // Both rows share the fixture's proxy, so the lines of the first would otherwise be taken
        // for the second's.
        proxy.asked.clear();
        auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(url()));
        operation->setSecurityPolicy(tunnelPolicy());
        // With the storage out of play, only the credential set on the operation can answer the
        // tunnel.
        operation->setShouldUseCredentialStorage(false);
        if (!row.credential.isNull())
            operation->setCredential(row.credential);
        bool done = false;
        operation->setCompletionBlock([&] { done = true; });
        operation->start();
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 20000));
        ASSERT_FALSE(proxy.asked.isEmpty());
        // The first CONNECT must lack the "+": the credential is sent only after the 407. In the
        // answered row the last line has it.
        EXPECT_EQ(proxy.asked.first(), QStringLiteral("CONNECT other.test:%1 HTTP/1.1").arg(server.port()))
            << "no credential sent unasked";
        if (row.answered) {
            EXPECT_TRUE(operation->error().isNull()) << operation->error().localizedDescription().toStdString();
            EXPECT_EQ(operation->responseData(), QByteArray("through the tunnel"));
            EXPECT_EQ(proxy.asked.last(), QStringLiteral("CONNECT other.test:%1 HTTP/1.1+").arg(server.port()));
        } else {
            EXPECT_FALSE(operation->error().isNull());
            // The proxy's refusal must not pass for the server's answer, neither by its status nor
            // by its body.
            EXPECT_NE(operation->response().statusCode(), 200);
            EXPECT_TRUE(operation->responseData().isEmpty());
        }
    }

    // The session's hook is asked for the tunnel's realm.
    URLSessionManager manager;
    manager.setSecurityPolicy(tunnelPolicy());
    manager.setResponseSerializer(HTTPResponseSerializer::serializer());
    QStringList realms;
    // The hook answers by filling in the authenticator it is handed. The realm it notes is the one
    // in the proxy's 407, and the single entry expected below means it was asked once.
    manager.setTaskDidReceiveAuthenticationChallengeBlock([&realms](const auto &, QAuthenticator *authenticator, int) {
        realms << authenticator->realm();
        authenticator->setUser(QStringLiteral("pat"));
        authenticator->setPassword(QStringLiteral("pass"));
    });
    QByteArray body;
    bool done = false;
    manager.dataTaskWithRequest(URLRequest(url()), [&](const HTTPURLResponse &, const QVariant &object, const platform::Error &) {
        body = object.toByteArray();
        done = true;
    })->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 20000));
    EXPECT_EQ(body, QByteArray("through the tunnel"));
    EXPECT_EQ(realms, QStringList{QStringLiteral("tunnel")});
}

TEST_F(ProxyTest, TheServersCertificateIsCheckedThroughTheTunnel)
{
    // The tunnel leads to a server whose certificate names another host than the one asked.
    TestHttpServer other({httptest::certificate(QStringLiteral("localhost"))}, httptest::key(QStringLiteral("localhost")));
    other.route("/data", TestHttpServer::Response{200, "text/plain", "wrong host"});
    TunnelProxy toOther(other.port());
    // Replaces the proxy that SetUp installed; TearDown clears whichever is set.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), toOther.port()));
    auto operation = std::make_shared<HTTPRequestOperation>(URLRequest(url()));
    operation->setSecurityPolicy(tunnelPolicy());
    // The right credential gets the request past the proxy, so the failure can only come from what
    // lies behind it.
    operation->setCredential({QStringLiteral("pat"), QStringLiteral("pass")});
    bool done = false;
    operation->setCompletionBlock([&] { done = true; });
    operation->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 20000));
    EXPECT_EQ(operation->error().code, urlerror::ServerCertificateUntrusted);
    // The tunnel did open, yet no request was read at its far end: the certificate is refused
    // before the GET is sent.
    EXPECT_EQ(toOther.tunnels, 1);
    EXPECT_TRUE(other.requests().isEmpty());
}

TEST(CookieTest, ASetCookieComesBackToItsServerOnlyWhenTheRequestHandlesCookies)
{
    TestHttpServer server;
    TestHttpServer::Response set{200, "text/plain", "set"};
    // Kept for its own path, so that the process's other servers on 127.0.0.1 never see it.
    set.headers.append({QByteArray("Set-Cookie"), QByteArray("figure=42; Path=/jar")});
    server.route("/jar/set", set);
    // Returns the Cookie header as the body, so the test reads what was sent from the response.
    server.route("/jar/echo", [](const TestHttpServer::Request &r) {
        return TestHttpServer::Response{200, "text/plain", r.header("Cookie")};
    });
    // Each call makes a new operation, so a cookie that comes back must have been kept outside the
    // operation that received it.
    const auto get = [&](const QString &path, bool cookies) {
        URLRequest request(server.url(path));
        request.setSetting(QStringLiteral("HTTPShouldHandleCookies"), cookies);
        auto operation = std::make_shared<HTTPRequestOperation>(request);
        bool done = false;
        operation->setCompletionBlock([&] { done = true; });
        operation->start();
        EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, 20000));
        return operation->responseData();
    };
    get(QStringLiteral("/jar/set"), false);
    EXPECT_EQ(get(QStringLiteral("/jar/echo"), true), QByteArray()) << "a cookie not handled is not kept";
    get(QStringLiteral("/jar/set"), true);
    // The path /jar covers /jar/echo, and only the name and value return, not the Path attribute.
    EXPECT_EQ(get(QStringLiteral("/jar/echo"), true), QByteArray("figure=42"));
    // The jar holds the cookie by now, so the empty answer shows that the setting also governs
    // sending.
    EXPECT_EQ(get(QStringLiteral("/jar/echo"), false), QByteArray());
}

} // namespace

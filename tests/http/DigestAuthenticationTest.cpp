// Digest answers, checked by a server that works the expected hash out on its own: every
// algorithm and its -sess form, each quality of protection, a realm bare or quoted, opaque
// and userhash, the strongest of several challenges whether they share a field or not, a
// nonce gone stale answered again without asking anyone, a wrong password that ends in 401,
// a redirect within the origin, a streamed body, and a proxy's 407.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/HTTPRequestOperation.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace http;

namespace {

QByteArray hexHash(const QByteArray &algorithm, const QByteArray &text)
{
    const bool sha = algorithm.toUpper().startsWith("SHA-256");
    return QCryptographicHash::hash(text, sha ? QCryptographicHash::Sha256 : QCryptographicHash::Md5).toHex();
}

// The parameters of a "Digest ..." answer, unquoted.
QHash<QByteArray, QByteArray> digestParameters(const QByteArray &authorization)
{
    QHash<QByteArray, QByteArray> parameters;
    if (!authorization.startsWith("Digest "))
        return parameters;
    static const QRegularExpression parameter(QStringLiteral("([A-Za-z*]+)=(?:\"((?:[^\"\\\\]|\\\\.)*)\"|([^,\\s]*))"));
    auto it = parameter.globalMatch(QString::fromUtf8(authorization.mid(7)));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
        value.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
        parameters.insert(m.captured(1).toLatin1(), value.toUtf8());
    }
    return parameters;
}

// A guarded path: challenges with `offered`, and takes ann's answer to the challenge whose
// algorithm is `expected` ("Basic" for a Basic answer). Nonces are numbered; with `staleOnce`
// the first right answer is told its nonce went stale.
struct DigestGuard {
    QList<QByteArray> offered; // one field each
    QByteArray expected;       // algorithm the answer must use, as offered
    QByteArray qop;            // the quality the answer must use; empty for none
    QByteArray realm = "figures";
    bool userhash = false;
    bool staleOnce = false;
    QByteArray header = "WWW-Authenticate";
    QByteArray answerHeader = "Authorization";

    // Shared state of the handler.
    struct State {
        int nonces = 0;
        int lastCount = 0; // of the current nonce
        bool staleSent = false;
        QStringList refusals; // why an answer was refused
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    QByteArray nonce() const { return "n" + QByteArray::number(state->nonces) + "-a/b+c="; }

    // Where a request let through is sent on; empty for none.
    QByteArray redirectTo;

    TestHttpServer::Response challenge(bool stale) const
    {
        ++state->nonces;
        state->lastCount = 0;
        TestHttpServer::Response ask{header == "WWW-Authenticate" ? 401 : 407, "text/plain", "who are you"};
        for (QByteArray field : offered) {
            field.replace("NONCE", nonce());
            if (stale)
                field += ", stale=true";
            ask.headers.append({header, field});
        }
        return ask;
    }

    // Why `r`'s answer is not the expected one; empty when it is.
    QString refusal(const TestHttpServer::Request &r) const
    {
        const QByteArray authorization = r.header(answerHeader);
        if (authorization.isEmpty())
            return QStringLiteral("no answer");
        if (expected == "Basic")
            return authorization == "Basic " + QByteArray("ann:secret").toBase64() ? QString() : QStringLiteral("basic");
        const auto p = digestParameters(authorization);
        const QByteArray userField = userhash ? hexHash(expected, "ann:" + realm) : QByteArray("ann");
        if (p.value("username") != userField)
            return QStringLiteral("username ") + p.value("username");
        if (p.value("realm") != realm)
            return QStringLiteral("realm ") + p.value("realm");
        if (p.value("nonce") != nonce())
            return QStringLiteral("nonce");
        if (p.value("uri") != r.path)
            return QStringLiteral("uri ") + p.value("uri");
        if (p.value("algorithm").toUpper() != expected.toUpper())
            return QStringLiteral("algorithm ") + p.value("algorithm");
        if (p.value("qop") != qop)
            return QStringLiteral("qop ") + p.value("qop");
        if (p.value("opaque") != "op \"aque\"")
            return QStringLiteral("opaque");
        if (userhash != (p.value("userhash") == "true"))
            return QStringLiteral("userhash");
        const QByteArray cnonce = p.value("cnonce");
        const bool session = expected.toUpper().endsWith("-SESS");
        if ((!qop.isEmpty() || session) && cnonce.isEmpty())
            return QStringLiteral("cnonce");
        // Each use of a nonce counts up from 1, in eight hex digits.
        bool counted = false;
        const int nc = p.value("nc").toInt(&counted, 16);
        if (!qop.isEmpty() && (p.value("nc").size() != 8 || !counted || nc != state->lastCount + 1))
            return QStringLiteral("nc ") + p.value("nc");
        QByteArray a1 = hexHash(expected, "ann:" + realm + ":secret");
        if (session)
            a1 = hexHash(expected, a1 + ':' + nonce() + ':' + cnonce);
        QByteArray a2 = r.method + ':' + r.path;
        if (qop == "auth-int")
            a2 += ':' + hexHash(expected, r.body);
        a2 = hexHash(expected, a2);
        const QByteArray response = qop.isEmpty()
            ? hexHash(expected, a1 + ':' + nonce() + ':' + a2)
            : hexHash(expected, a1 + ':' + nonce() + ':' + p.value("nc") + ':' + cnonce + ':' + qop + ':' + a2);
        if (p.value("response") != response)
            return QStringLiteral("response");
        state->lastCount = nc;
        return {};
    }

    TestHttpServer::Handler handler() const
    {
        return [guard = *this](const TestHttpServer::Request &r) {
            if (r.header(guard.answerHeader).isEmpty())
                return guard.challenge(false);
            const QString why = guard.refusal(r);
            if (!why.isEmpty()) {
                guard.state->refusals << why;
                return guard.challenge(false);
            }
            if (guard.staleOnce && !guard.state->staleSent) {
                guard.state->staleSent = true;
                return guard.challenge(true);
            }
            if (!guard.redirectTo.isEmpty() && !r.path.startsWith(guard.redirectTo)) {
                TestHttpServer::Response moved{302, "text/plain", ""};
                moved.headers.append({QByteArray("Location"), guard.redirectTo});
                return moved;
            }
            return TestHttpServer::Response{200, "text/plain", "welcome " + r.body};
        };
    }
};

struct DigestEnded {
    int status = 0;
    int asked = 0; // times the challenge block was asked
    QStringList realms;
};

// `streamed`: the body goes as a stream, which a second request must read again.
DigestEnded runGuarded(const QUrl &url, const QString &password, const QByteArray &body = {}, bool streamed = false)
{
    const URLRequest request = body.isNull() ? URLRequest(url) : httptest::post(url, body, streamed);
    auto operation = std::make_shared<HTTPRequestOperation>(request);
    operation->setShouldUseCredentialStorage(false);
    auto ended = std::make_shared<DigestEnded>();
    operation->setWillSendRequestForAuthenticationChallengeBlock([ended, password](QAuthenticator *authenticator, int failures) {
        ++ended->asked;
        ended->realms << authenticator->realm();
        if (failures == 0) {
            authenticator->setUser(QStringLiteral("ann"));
            authenticator->setPassword(password);
        }
    });
    bool done = false;
    operation->setCompletionBlock([&] { done = true; });
    operation->start();
    EXPECT_TRUE(testsupport::waitUntil([&] { return done; }, 20000));
    ended->status = operation->response().statusCode();
    return *ended;
}

const QByteArray Opaque = ", opaque=\"op \\\"aque\\\"\"";

TEST(DigestAuthenticationTest, EachAnswerCarriesTheHashTheServerWorksOut)
{
    struct Row {
        const char *name;
        QList<QByteArray> offered;
        QByteArray expected;
        QByteArray qop;
        QByteArray path = "/guarded";
        QByteArray body; // null: a GET
        bool userhash = false;
        QByteArray realm = "figures";
    };
    const QList<Row> rows{
        {"MD5, auth, with a query", {"Digest realm=\"figures\", nonce=\"NONCE\", qop=\"auth\"" + Opaque}, "MD5", "auth",
         "/guarded?month=2024-05&q=a%20b"},
        {"no algorithm named is MD5, bare realm",
         {"Digest realm=figures, nonce=\"NONCE\", qop=auth" + Opaque}, "MD5", "auth"},
        {"MD5-sess", {"Digest realm=\"figures\", nonce=\"NONCE\", algorithm=MD5-sess, qop=\"auth\"" + Opaque}, "MD5-sess", "auth"},
        {"SHA-256", {"Digest realm=\"figures\", nonce=\"NONCE\", algorithm=SHA-256, qop=\"auth\"" + Opaque}, "SHA-256", "auth"},
        {"SHA-256-sess", {"Digest realm=\"figures\", nonce=\"NONCE\", algorithm=SHA-256-sess, qop=\"auth,auth-int\"" + Opaque},
         "SHA-256-sess", "auth"},
        {"no quality of protection", {"Digest realm=\"figures\", nonce=\"NONCE\"" + Opaque}, "MD5", ""},
        {"auth-int hashes the body",
         {"Digest realm=\"figures\", nonce=\"NONCE\", algorithm=SHA-256, qop=\"auth-int\"" + Opaque}, "SHA-256", "auth-int",
         "/guarded", "month=5&total=12.50"},
        {"userhash", {"Digest realm=\"figures\", nonce=\"NONCE\", algorithm=SHA-256, qop=auth, userhash=true" + Opaque},
         "SHA-256", "auth", "/guarded", {}, true},
        {"a quoted quote in the realm",
         {"Digest realm=\"say \\\"hi\\\"\", nonce=\"NONCE\", qop=\"auth\"" + Opaque}, "MD5", "auth", "/guarded", {}, false,
         "say \"hi\""},
        {"SHA-256 in a field after MD5",
         {"Digest realm=\"figures\", nonce=\"NONCE\", algorithm=MD5, qop=auth" + Opaque,
          "Digest realm=\"figures\", nonce=\"NONCE\", algorithm=SHA-256, qop=auth" + Opaque}, "SHA-256", "auth"},
        {"Basic, MD5 and SHA-256 in one field",
         {"Basic realm=\"figures\", Digest realm=\"figures\", nonce=\"NONCE\", qop=auth" + Opaque
          + ", Digest realm=\"figures\", nonce=\"NONCE\", algorithm=SHA-256, qop=auth" + Opaque + ", Negotiate"},
         "SHA-256", "auth"},
        {"Digest over Basic", {"Basic realm=\"figures\"", "Digest realm=\"figures\", nonce=\"NONCE\", qop=auth" + Opaque}, "MD5", "auth"},
        {"Basic where the Digest algorithm is unknown",
         {"Digest realm=\"figures\", nonce=\"NONCE\", algorithm=SHA-512-256, qop=auth" + Opaque, "Basic realm=figures"}, "Basic", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        TestHttpServer server;
        DigestGuard guard;
        guard.offered = row.offered;
        guard.expected = row.expected;
        guard.qop = row.qop;
        guard.userhash = row.userhash;
        guard.realm = row.realm;
        server.route("/guarded", guard.handler());
        const DigestEnded right = runGuarded(QUrl::fromEncoded("http://127.0.0.1:" + QByteArray::number(server.port()) + row.path),
                                QStringLiteral("secret"), row.body);
        EXPECT_EQ(right.status, 200) << guard.state->refusals.join(u';').toStdString();
        EXPECT_EQ(right.realms, QStringList{QString::fromUtf8(row.realm)});
        ASSERT_EQ(server.requests().size(), 2);
        EXPECT_EQ(server.requests().last().body, row.body);

        const DigestEnded wrong = runGuarded(server.url(QStringLiteral("/guarded")), QStringLiteral("guess"), row.body);
        EXPECT_EQ(wrong.status, 401);
        EXPECT_EQ(guard.state->refusals.size(), 1) << "the wrong password is sent once";
    }
}

// A guard that asks for SHA-256 with auth.
DigestGuard sha256Guard()
{
    DigestGuard guard;
    guard.offered = {"Digest realm=\"figures\", nonce=\"NONCE\", algorithm=SHA-256, qop=auth" + Opaque};
    guard.expected = "SHA-256";
    guard.qop = "auth";
    return guard;
}

TEST(DigestAuthenticationTest, AStaleNonceIsAnsweredAgainWithoutAskingAndOnlyOnce)
{
    TestHttpServer server;
    DigestGuard guard = sha256Guard();
    guard.staleOnce = true;
    server.route("/guarded", guard.handler());
    const DigestEnded ended = runGuarded(server.url(QStringLiteral("/guarded")), QStringLiteral("secret"));
    EXPECT_EQ(ended.status, 200) << guard.state->refusals.join(u';').toStdString();
    EXPECT_EQ(ended.asked, 1);
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_TRUE(guard.state->refusals.isEmpty());

    // A server that calls every answer stale is not answered for ever: the second stale
    // question goes to the block, which has nothing more to give.
    server.route("/always-stale", [guard](const TestHttpServer::Request &) { return guard.challenge(true); });
    const DigestEnded stale = runGuarded(server.url(QStringLiteral("/always-stale")), QStringLiteral("secret"));
    EXPECT_EQ(stale.status, 401);
    EXPECT_EQ(stale.asked, 2);
}

// Within the origin the answer goes along with a redirect, the same nonce counted once more
// and the new address named; the block is asked once.
TEST(DigestAuthenticationTest, ARedirectWithinTheOriginCountsTheNonceOnceMore)
{
    TestHttpServer server;
    DigestGuard guard = sha256Guard();
    guard.redirectTo = "/landing?page=2";
    server.route("/guarded", guard.handler());
    server.route("/landing", guard.handler());
    const DigestEnded ended = runGuarded(server.url(QStringLiteral("/guarded")), QStringLiteral("secret"));
    EXPECT_EQ(ended.status, 200) << guard.state->refusals.join(u';').toStdString();
    EXPECT_EQ(ended.asked, 1);
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(digestParameters(server.requests().at(2).header("Authorization")).value("nc"), QByteArray("00000002"));
}

// A streamed body is sent again with the answer; one that only auth-int would let through
// cannot be hashed before it goes, so that question is not answered.
TEST(DigestAuthenticationTest, AStreamedBodyIsSentAgainWithTheAnswer)
{
    const QByteArray body(200 * 1024, 'b');
    for (const QByteArray qop : {QByteArray("auth"), QByteArray("auth-int")}) {
        SCOPED_TRACE(qop.constData());
        TestHttpServer server;
        DigestGuard guard;
        guard.offered = {"Digest realm=\"figures\", nonce=\"NONCE\", qop=\"" + qop + "\"" + Opaque};
        guard.expected = "MD5";
        guard.qop = qop;
        server.route("/guarded", guard.handler());
        const DigestEnded ended = runGuarded(server.url(QStringLiteral("/guarded")), QStringLiteral("secret"), body, true);
        const bool answered = qop == "auth";
        EXPECT_EQ(ended.status, answered ? 200 : 401) << guard.state->refusals.join(u';').toStdString();
        EXPECT_EQ(ended.asked, answered ? 1 : 0);
        ASSERT_EQ(server.requests().size(), answered ? 2 : 1);
        EXPECT_EQ(server.requests().last().body, body);
    }
}

TEST(DigestAuthenticationTest, OnlySchemesItCanAnswerAreAnswered)
{
    // NTLM and Negotiate are not answered, nor a Digest question whose only quality of
    // protection is unknown: the 401 is the answer and nobody is asked.
    for (const QByteArray &offered : QList<QByteArray>{"NTLM", "Negotiate abc==",
                                                       "Digest realm=\"figures\", nonce=\"n\", qop=\"auth-conf\"",
                                                       "Digest realm=\"figures\""}) {
        SCOPED_TRACE(offered.constData());
        TestHttpServer server;
        TestHttpServer::Response ask{401, "text/plain", "who are you"};
        ask.headers.append({QByteArray("WWW-Authenticate"), offered});
        server.route("/guarded", ask);
        const DigestEnded ended = runGuarded(server.url(QStringLiteral("/guarded")), QStringLiteral("secret"));
        EXPECT_EQ(ended.status, 401);
        EXPECT_EQ(ended.asked, 0);
        EXPECT_EQ(server.requests().size(), 1);
    }
}

TEST(DigestAuthenticationTest, AProxysDigestQuestionIsAnswered)
{
    TestHttpServer server;
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
    DigestGuard guard;
    guard.offered = {"Digest realm=\"gate\", nonce=\"NONCE\", algorithm=MD5-sess, qop=auth" + Opaque};
    guard.expected = "MD5-sess";
    guard.qop = "auth";
    guard.realm = "gate";
    guard.header = "Proxy-Authenticate";
    guard.answerHeader = "Proxy-Authorization";
    // The proxy is asked in the absolute form, so that is the path it sees and the uri the
    // answer names.
    server.route("/gate", guard.handler());
    const DigestEnded ended = runGuarded(QUrl(QStringLiteral("http://figures.test/gate?x=1")), QStringLiteral("secret"));
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    EXPECT_EQ(ended.status, 200) << guard.state->refusals.join(u';').toStdString();
    EXPECT_EQ(ended.realms, QStringList{QStringLiteral("gate")});
}

} // namespace

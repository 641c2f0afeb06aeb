// A server may answer before it has read the request's body (413, or a 401 for a request that
// needs a credential) and close the connection: the client reads and delivers that answer
// rather than failing on the body it could no longer write.
#include "HttpTestSupport.h"
#include "TestSupport.h"

#include "http/HTTPRequestOperation.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace http;

namespace {

// Reads a request's head only, answers with `answer`, and then closes (or, with `staysOpen`,
// keeps the connection without reading another byte). The body left unread makes the close
// a reset, as with a real server that refuses an upload. A request that brings ann's
// credential is read whole and answered with 200 and the size of its body.
class EarlyAnswerServer : public QObject {
public:
    EarlyAnswerServer(QByteArray answer, bool staysOpen) : m_answer(std::move(answer)), m_staysOpen(staysOpen)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                accept(socket);
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/upload").arg(m_server.serverPort())); }
    int answered = 0;

private:
    void accept(QTcpSocket *socket)
    {
        socket->setParent(this);
        socket->setReadBufferSize(4096); // what is not read stays in the kernel's buffer
        auto head = std::make_shared<QByteArray>();
        auto bodyLeft = std::make_shared<qint64>(-1); // of a request read whole
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head, bodyLeft] {
            if (*bodyLeft >= 0) {
                *bodyLeft -= socket->read(*bodyLeft).size();
                if (*bodyLeft == 0) {
                    const QByteArray size = QByteArray::number(m_received);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(size.size())
                                  + "\r\nConnection: close\r\n\r\n" + size);
                    socket->disconnectFromHost();
                }
                return;
            }
            if (head->contains("\r\n\r\n"))
                return;
            *head += socket->read(4096);
            const qsizetype end = head->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            if (head->contains("\r\nAuthorization: Basic " + QByteArray("ann:secret").toBase64() + "\r\n")) {
                const qsizetype at = head->indexOf("Content-Length: ");
                m_received = at < 0 ? 0 : head->mid(at + 16, head->indexOf('\r', at) - at - 16).toLongLong();
                *bodyLeft = m_received - (head->size() - end - 4);
                socket->setReadBufferSize(0); // read whole, as fast as it comes
                emit socket->readyRead();
                return;
            }
            ++answered;
            socket->write(m_answer);
            if (!m_staysOpen)
                socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_answer;
    bool m_staysOpen;
    qint64 m_received = 0;
};

TEST(EarlyAnswerTest, AnAnswerSentBeforeTheBodyWasReadIsTheAnswer)
{
    const QByteArray tooLarge = "HTTP/1.1 413 Content Too Large\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n"
                                "Connection: close\r\n\r\ntoo large";
    const QByteArray challenge = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: NTLM\r\nContent-Type: text/plain\r\n"
                                 "Content-Length: 11\r\nConnection: close\r\n\r\nwho are you";
    const QByteArray basic = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"uploads\"\r\n"
                             "Content-Length: 0\r\nConnection: close\r\n\r\n";
    struct Row {
        const char *name;
        QByteArray answer;
        bool staysOpen;
        bool streamed;
        int status;
        QByteArray body;
    };
    const QList<Row> rows{
        {"413 then close", tooLarge, false, false, 413, "too large"},
        {"413 then close, streamed body", tooLarge, false, true, 413, "too large"},
        {"413, the connection kept", tooLarge, true, false, 413, "too large"},
        {"413, the connection kept, streamed body", tooLarge, true, true, 413, "too large"},
        {"401 then close", challenge, false, false, 401, "who are you"},
        {"401 then close, streamed body", challenge, false, true, 401, "who are you"},
        {"401 for Basic, answered", basic, false, false, 200, "33554432"},
        {"401 for Basic, answered, streamed body", basic, false, true, 200, "33554432"},
    };
    // Far more than the socket buffers hold, so that the body is still being written.
    const QByteArray upload(32 << 20, 'u');
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EarlyAnswerServer server(row.answer, row.staysOpen);
        auto operation = std::make_shared<HTTPRequestOperation>(httptest::post(server.url(), upload, row.streamed));
        operation->setCredential({QStringLiteral("ann"), QStringLiteral("secret")});
        bool done = false;
        operation->setCompletionBlock([&] { done = true; });
        operation->start();
        ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 30000));
        EXPECT_EQ(server.answered, 1);
        EXPECT_EQ(operation->response().statusCode(), row.status) << operation->error().localizedDescription().toStdString();
        EXPECT_EQ(operation->responseData(), row.body);
    }
}

} // namespace

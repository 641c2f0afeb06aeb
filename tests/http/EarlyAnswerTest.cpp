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
// a reset, as with a real server that refuses an upload.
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
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            if (head->contains("\r\n\r\n"))
                return;
            *head += socket->read(4096);
            if (!head->contains("\r\n\r\n"))
                return;
            ++answered;
            socket->write(m_answer);
            if (!m_staysOpen)
                socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_answer;
    bool m_staysOpen;
};

TEST(EarlyAnswerTest, AnAnswerSentBeforeTheBodyWasReadIsTheAnswer)
{
    const QByteArray tooLarge = "HTTP/1.1 413 Content Too Large\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n"
                                "Connection: close\r\n\r\ntoo large";
    const QByteArray challenge = "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: NTLM\r\nContent-Type: text/plain\r\n"
                                 "Content-Length: 11\r\nConnection: close\r\n\r\nwho are you";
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
    };
    // Far more than the socket buffers hold, so that the body is still being written.
    const QByteArray upload(32 << 20, 'u');
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EarlyAnswerServer server(row.answer, row.staysOpen);
        auto operation = std::make_shared<HTTPRequestOperation>(httptest::post(server.url(), upload, row.streamed));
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

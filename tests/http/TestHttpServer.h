#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>
#include <functional>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for the client's tests and benchmark. Routes are
// scripted per path; every request that arrives is recorded. It runs on the thread that
// made it, so tests process events while they wait. With a certificate it speaks HTTPS.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray path; // with the query
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };

    enum class Mode {
        Normal,       // the whole answer at once
        Chunked,      // the body in chunks of `chunkSize`
        Stall,        // no answer at all
        StallMidBody, // head and the first `partialBytes` of the body, then nothing
        CloseMidBody, // head and the first `partialBytes`, then the connection closes
        Paced,        // the body in pieces of `chunkSize`, one every `intervalMs`
    };

    struct Response {
        int status = 200;
        QByteArray contentType = "text/plain";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Mode mode = Mode::Normal;
        int chunkSize = 4;
        int partialBytes = 0;
        int intervalMs = 0;
        // When not negative: a body of that many filler bytes instead of `body`, made as the
        // socket drains (Normal or Chunked), so a huge answer never sits in memory here.
        qint64 generatedLength = -1;
        // Answers "Range: bytes=N-" with 206 and the rest, unless "If-Range" names another
        // validator than its ETag or its "Last-Modified" header; with `ignoresIfRange`, whatever
        // "If-Range" names.
        bool acceptsRanges = false;
        bool ignoresIfRange = false;
        QByteArray etag;
        // When not empty: exactly these bytes, head and body as they are, for answers whose
        // framing is broken; the connection is closed after them unless `rawStaysOpen`.
        QByteArray raw;
        bool rawStaysOpen = false;
        // When above 0: `raw` goes out in pieces of this many bytes, a millisecond apart, so
        // that the client reads it split at every boundary.
        int rawPiece = 0;
    };
    using Handler = std::function<Response(const Request &)>;

    explicit TestHttpServer(QObject *parent = nullptr);
    // An HTTPS server presenting `certificate` (leaf first) with `key`.
    TestHttpServer(const QList<QSslCertificate> &chain, const QSslKey &key, QObject *parent = nullptr);
    ~TestHttpServer() override;

    quint16 port() const;
    QUrl url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const;

    void route(const QByteArray &path, const Response &response);
    void route(const QByteArray &path, Handler handler);

    QList<Request> requests() const { return m_requests; }
    int connectionCount() const { return m_connections; }
    void clearRequests() { m_requests.clear(); }

private:
    void accept(QTcpSocket *socket);
    void readFrom(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    // `close`: the connection is closed once the last piece went out.
    void pace(QTcpSocket *socket, const QByteArray &body, int pieceSize, int intervalMs, bool close = false);
    void generate(QTcpSocket *socket, qint64 length, bool chunked);

    std::unique_ptr<QTcpServer> m_server;
    bool m_secure = false;
    QHash<QByteArray, Handler> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    int m_connections = 0;
};

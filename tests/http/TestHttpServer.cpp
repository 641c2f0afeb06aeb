/*
 * Answers HTTP requests on a loopback port with scripted responses and keeps a list of the
 * requests it parsed. Both constructors hand new sockets to accept, which ties their signals to
 * readFrom; that gathers the bytes per socket, cuts complete requests out of them and passes them
 * to answer. There the route's handler yields a Response, whose fields decide between a direct
 * write, a timed one through pace and a filler body through generate. Work is driven by socket and
 * timer signals, so the owning thread has to run its event loop. A route must be in place before
 * its request is parsed, or the answer is a 404.
 */
#include "TestHttpServer.h"

#include "http/HeaderFields.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

QByteArray TestHttpServer::Request::header(const QByteArray &name) const
{
    return http::headerfields::value(headers, name);
}

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent), m_server(std::make_unique<QTcpServer>())
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    // Port 0 lets the system pick a free one, which port() and url() then report.
    m_server->listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::TestHttpServer(const QList<QSslCertificate> &chain, const QSslKey &key, QObject *parent)
    : QObject(parent), m_secure(true)
{
    auto server = std::make_unique<QSslServer>();
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificateChain(chain);
    config.setPrivateKey(key);
    // The client is not asked for a certificate of its own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(config);
    // The configuration is set through the QSslServer type before the pointer becomes a plain
    // QTcpServer, and before listening, so that the first handshake already has the certificate.
    m_server = std::move(server);
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    m_server->listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::~TestHttpServer() = default;

quint16 TestHttpServer::port() const { return m_server->serverPort(); }

QUrl TestHttpServer::url(const QString &path, const QString &host) const
{
    // The path is filled in last, so a percent escape in it, such as "%20", is not taken for a
    // placeholder by a later arg().
    return QUrl(QStringLiteral("%1://%2:%3%4").arg(m_secure ? u"https" : u"http", host).arg(port()).arg(path));
}

void TestHttpServer::route(const QByteArray &path, const Response &response)
{
    // A fixed response is wrapped as a handler holding its own copy, so answer() has one kind of
    // route to call.
    m_routes.insert(path, [response](const Request &) { return response; });
}

void TestHttpServer::route(const QByteArray &path, Handler handler) { m_routes.insert(path, std::move(handler)); }

void TestHttpServer::accept(QTcpSocket *socket)
{
    ++m_connections;
    // Ownership moves from the listening server to this object; a socket that disconnects earlier
    // is deleted by the handler below, together with its buffer entry.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    // Bytes that arrived before readyRead was connected would otherwise wait until more came.
    if (socket->bytesAvailable() > 0)
        readFrom(socket);
}

void TestHttpServer::readFrom(QTcpSocket *socket)
{
    // A request may come in several reads, so the rest is kept per socket. Each early return below
    // leaves the buffer untouched, and the next read parses the request again from its start.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        // "GET /a HTTP/1.1" gives the method "GET" and the path "/a"; value() yields empty texts
        // where a part is missing.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            // Lines without a colon, or with nothing before it, are dropped.
            if (colon > 0)
                request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        int consumed = headEnd + 4;
        if (request.header("Transfer-Encoding").toLower() == "chunked") {
            QByteArray body;
            int at = consumed;
            for (;;) {
                const int lineEnd = buffer.indexOf("\r\n", at);
                if (lineEnd < 0)
                    return;
                bool ok = false;
                // The size line is hexadecimal. With "4\r\nabcd\r\n" at 0, lineEnd is 1, the data
                // starts at 3 and the next chunk at 1 + 2 + 4 + 2 = 9.
                const int size = buffer.mid(at, lineEnd - at).trimmed().toInt(&ok, 16);
                if (!ok)
                    return;
                if (buffer.size() < lineEnd + 2 + size + 2)
                    return;
                body += buffer.mid(lineEnd + 2, size);
                at = lineEnd + 2 + size + 2;
                // The zero chunk ends the body, after its own closing line break was seen to have
                // arrived.
                if (size == 0)
                    break;
            }
            request.body = body;
            consumed = at;
        } else {
            // An absent length reads as 0, so such a request ends with its head.
            const int length = request.header("Content-Length").toInt();
            if (buffer.size() < consumed + length)
                return;
            request.body = buffer.mid(consumed, length);
            consumed += length;
        }
        // Only this request's bytes go; the loop then looks for another one behind it. Recording
        // comes before answering, so stalled and unrouted requests are listed too.
        buffer.remove(0, consumed);
        m_requests.append(request);
        answer(socket, request);
    }
}

void TestHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    QByteArray path = request.path;
    // As a proxy is asked: the whole address, whose path is the route.
    if (path.startsWith("http://")) {
        const int slash = path.indexOf('/', 7);
        path = slash < 0 ? QByteArray("/") : path.mid(slash);
    }
    const int query = path.indexOf('?');
    const QByteArray bare = query < 0 ? path : path.left(query);
    Response response;
    if (auto it = m_routes.find(bare); it != m_routes.end())
        response = (*it)(request);
    else
        response = Response{404, "text/plain", "no such route"};
    if (response.mode == Mode::Stall)
        return;
    if (!response.raw.isEmpty() && response.rawPiece > 0) {
        // Without the low delay option the system could join small pieces into one packet.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        pace(socket, response.raw, response.rawPiece, 1, !response.rawStaysOpen);
        return;
    }
    if (!response.raw.isEmpty()) {
        socket->write(response.raw);
        socket->flush();
        if (!response.rawStaysOpen)
            socket->disconnectFromHost();
        return;
    }

    int status = response.status;
    QByteArray body = response.body;
    QList<QPair<QByteArray, QByteArray>> headers = response.headers;
    if (!response.etag.isEmpty())
        headers.append({"ETag", response.etag});
    const QByteArray range = request.header("Range");
    const QByteArray ifRange = request.header("If-Range");
    // A request without "If-Range" puts no condition on its range.
    const bool sameDocument = ifRange.isEmpty() || response.ignoresIfRange || ifRange == response.etag
        || ifRange == http::headerfields::value(headers, "Last-Modified");
    if (response.acceptsRanges && range.startsWith("bytes=") && sameDocument) {
        // For a body of 10 bytes, "bytes=4-" gives from = 4, "Content-Range: bytes 4-9/10" and the
        // last 6 bytes. A start at or past the end leaves status and body as they were.
        const qint64 from = range.mid(6, range.indexOf('-') - 6).toLongLong();
        if (from < body.size()) {
            status = 206;
            headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-'
                                                 + QByteArray::number(body.size() - 1) + '/'
                                                 + QByteArray::number(body.size())});
            body = body.mid(from);
        }
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &h : headers)
        head += h.first + ": " + h.second + "\r\n";
    if (response.generatedLength >= 0) {
        const bool chunked = response.mode == Mode::Chunked;
        head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n\r\n")
                        : "Content-Length: " + QByteArray::number(response.generatedLength) + "\r\n\r\n";
        socket->write(head);
        generate(socket, response.generatedLength, chunked);
        return;
    }
    if (response.mode == Mode::Paced) {
        socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
        // A piece size of at least 1 makes the timer reach the end of the body.
        pace(socket, body, qMax(1, response.chunkSize), response.intervalMs);
        return;
    }
    if (response.mode == Mode::Chunked) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        QByteArray out = head;
        // A body of 10 bytes with a chunkSize of 4 goes out as chunks of 4, 4 and 2. The size must
        // be above 0, as the loop advances by it.
        for (int at = 0; at < body.size(); at += response.chunkSize) {
            const QByteArray piece = body.mid(at, response.chunkSize);
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        out += "0\r\n\r\n";
        socket->write(out);
        return;
    }
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    // A HEAD answer is its head alone, with the length a GET would have.
    if (request.method == "HEAD") {
        socket->write(head);
        return;
    }
    if (response.mode == Mode::StallMidBody || response.mode == Mode::CloseMidBody) {
        // The head promises the whole length, so the client can tell that the body is incomplete.
        socket->write(head + body.left(response.partialBytes));
        socket->flush();
        if (response.mode == Mode::CloseMidBody)
            socket->disconnectFromHost();
        return;
    }
    socket->write(head);
    socket->write(body);
}

void TestHttpServer::pace(QTcpSocket *socket, const QByteArray &body, int pieceSize, int intervalMs, bool close)
{
    // As a child of the socket, the timer goes when the socket does. The first piece leaves after
    // one interval; 10 bytes in pieces of 4 take three ticks, the last one stopping the timer.
    auto *timer = new QTimer(socket);
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, pieceSize, close, at = qsizetype(0)]() mutable {
        socket->write(body.mid(at, pieceSize));
        socket->flush();
        at += pieceSize;
        if (at >= body.size()) {
            timer->stop();
            timer->deleteLater();
            if (close)
                socket->disconnectFromHost();
        }
    });
    timer->start();
}

void TestHttpServer::generate(QTcpSocket *socket, qint64 length, bool chunked)
{
    // Topped up whenever the socket drained below a few pieces.
    static constexpr qint64 Piece = 64 * 1024;
    // The count is shared because topUp is copied into each connection, and the copies must draw
    // on the same remainder.
    auto remaining = std::make_shared<qint64>(length);
    // An encrypting socket hands its bytes on to the wire's buffer at once; that one counts.
    auto *secure = qobject_cast<QSslSocket *>(socket);
    auto pending = [socket, secure] { return socket->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0); };
    auto topUp = [socket, remaining, chunked, pending] {
        // Pieces are added while less than 256 KiB is waiting. A length of 150000 is cut into
        // 65536, 65536 and 18928 bytes, whose chunk sizes read 10000, 10000 and 49f0.
        while (*remaining > 0 && pending() < 4 * Piece) {
            const qint64 size = qMin(Piece, *remaining);
            const QByteArray piece(size, 'x');
            socket->write(chunked ? QByteArray::number(size, 16) + "\r\n" + piece + "\r\n" : piece);
            *remaining -= size;
            if (*remaining == 0 && chunked)
                socket->write("0\r\n\r\n");
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    if (secure)
        connect(secure, &QSslSocket::encryptedBytesWritten, socket, topUp);
    // The first pieces are written here; after that, the signals of drained bytes keep it going.
    topUp();
}

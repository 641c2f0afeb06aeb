#include "http/NetworkConnection.h"

#include "http/ConnectionDelegate.h"
#include "http/ContentDecoder.h"
#include "http/CredentialStorage.h"
#include "http/HTTPRequestSerializer.h"
#include "http/HeaderFields.h"
#include "http/NetworkThread.h"
#include "http/Networking.h"
#include "http/ResponseReader.h"
#include "http/SecurityPolicy.h"
#include "http/URLError.h"

#include <QAuthenticator>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace http {

namespace {

int defaultPort(const QUrl &url)
{
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
}

bool isSecure(const QUrl &url) { return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0; }

// The proxy the application's settings name for `url`: the first of the factory's list this
// client can go through, or none.
QNetworkProxy proxyFor(const QUrl &url)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    for (const QNetworkProxy &proxy : proxies) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::HttpProxy:
        case QNetworkProxy::Socks5Proxy:
            return proxy;
        case QNetworkProxy::HttpCachingProxy:
            // A caching proxy reads what passes; it cannot carry an encrypted connection.
            if (!isSecure(url))
                return proxy;
            continue;
        default:
            continue;
        }
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

} // namespace

NetworkConnection::NetworkConnection(ConnectionDelegate *delegate, URLRequest request,
                                     std::shared_ptr<SecurityPolicy> policy)
    : m_delegate(delegate), m_request(std::move(request)), m_policy(std::move(policy))
{
    NetworkThread::registerConnection(this);
}

NetworkConnection::~NetworkConnection()
{
    NetworkThread::unregisterConnection(this);
    dropSocket();
}

void NetworkConnection::start()
{
    if (!m_deadline) {
        // The deadline bounds the whole request, its redirects and challenges included.
        m_deadline = new QTimer(this);
        m_deadline->setSingleShot(true);
        m_deadline->setTimerType(Qt::PreciseTimer);
        connect(m_deadline, &QTimer::timeout, this, [this] {
            if (!m_ended)
                fail(urlerror::TimedOut, networkingText("The request timed out."));
        });
        m_deadline->start(m_request.timeoutMilliseconds());
    }
    if (auto stream = m_request.bodyStream(); stream && !stream->isOpen())
        stream->open(QIODevice::ReadOnly);
    open();
}

void NetworkConnection::open()
{
    dropSocket();
    const QUrl url = m_request.url();
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        fail(urlerror::BadURL, networkingText("The address is not one this client can ask."));
        return;
    }
    for (const auto &field : m_request.allHeaderFields()) {
        if (!headerfields::isToken(field.first) || !headerfields::isFieldValue(field.second)) {
            fail(urlerror::BadURL, networkingText("A header field of the request cannot be sent."));
            return;
        }
    }
    if (!headerfields::isToken(m_request.method())) {
        fail(urlerror::BadURL, networkingText("The request's method cannot be sent."));
        return;
    }
    m_secure = scheme == u"https";
    m_reader = std::make_unique<ResponseReader>(m_request.method().toUpper() == "HEAD");
    m_response = {};
    m_headHandled = false;
    m_redirectTarget = QUrl();
    m_redirectBody.clear();
    m_decoder.reset();
    m_segments.clear();
    m_uploadQueued = 0;
    m_uploadSent = 0;
    m_uploadEnded = true;
    // The client expands encoded bodies itself, so that a stream that stops before its end,
    // or fails its check, is an error rather than the part expanded so far. A caller that
    // names the encodings it takes gets the body as sent.
    m_decodes = !m_request.hasHeader("Accept-Encoding");

    m_proxy = proxyFor(url);
    m_absoluteForm = !m_secure
        && (m_proxy.type() == QNetworkProxy::HttpProxy || m_proxy.type() == QNetworkProxy::HttpCachingProxy);
    // Waits its turn where as many connections to the same server are open already.
    // A plain request through an HTTP proxy is sent to the proxy; a tunnel leads to its origin.
    const QString server = m_absoluteForm
        ? QStringLiteral("proxy://%1:%2").arg(m_proxy.hostName().toLower()).arg(m_proxy.port())
        : QStringLiteral("%1://%2:%3").arg(scheme, url.host(QUrl::FullyEncoded).toLower()).arg(url.port(defaultPort(url)));
    if (NetworkThread::enterServer(server, this))
        connectSocket();
}

void NetworkConnection::connectionMayOpen()
{
    if (!m_ended && !m_socket && NetworkThread::holdsServer(this))
        connectSocket();
}

void NetworkConnection::connectSocket()
{
    const QUrl url = m_request.url();
    QTcpSocket *socket = m_secure ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    // The proxy is named on the socket itself (a tunnel for TLS, SOCKS) or asked in the
    // request (plain HTTP through an HTTP proxy); never Qt's own choice behind our back.
    socket->setProxy(m_absoluteForm || m_proxy.type() == QNetworkProxy::NoProxy ? QNetworkProxy(QNetworkProxy::NoProxy)
                                                                              : m_proxy);
    connect(socket, &QTcpSocket::readyRead, this, &NetworkConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &NetworkConnection::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &NetworkConnection::onSocketError);
    connect(socket, &QTcpSocket::bytesWritten, this, &NetworkConnection::onBytesWritten);
    connect(socket, &QTcpSocket::proxyAuthenticationRequired, this, &NetworkConnection::onProxyAuthenticationRequired);
    const QString host = url.host(QUrl::FullyEncoded);
    const quint16 port = quint16(url.port(defaultPort(url)));
    if (m_secure) {
        auto *ssl = static_cast<QSslSocket *>(socket);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(m_policy->anchorCertificates());
        configuration.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
        ssl->setSslConfiguration(configuration);
        connect(ssl, &QSslSocket::sslErrors, this, &NetworkConnection::onSslErrors);
        connect(ssl, &QSslSocket::encrypted, this, &NetworkConnection::onEncrypted);
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, &NetworkConnection::pumpBody);
        ssl->connectToHostEncrypted(host, port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &NetworkConnection::writeRequest);
        if (m_absoluteForm)
            socket->connectToHost(m_proxy.hostName(), m_proxy.port());
        else
            socket->connectToHost(host, port);
    }
}

void NetworkConnection::dropSocket()
{
    NetworkThread::leaveServer(this);
    if (m_spareDescriptor >= 0) {
        ::close(m_spareDescriptor);
        m_spareDescriptor = -1;
    }
    if (!m_socket)
        return;
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

QByteArray NetworkConnection::requestHead(qint64 bodyLength, bool chunked)
{
    const QUrl url = m_request.url();
    QByteArray target;
    if (m_absoluteForm) {
        QUrl absolute = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        if (absolute.path().isEmpty())
            absolute.setPath(QStringLiteral("/"));
        target = absolute.toEncoded();
    } else {
        target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1 && url.port() != defaultPort(url))
        host += ':' + QByteArray::number(url.port());

    // The method in capitals, as every request of this client has always named it.
    const QByteArray method = m_request.method().toUpper();
    QByteArray head = method + ' ' + target + " HTTP/1.1\r\n";
    if (!m_request.hasHeader("Host"))
        head += "Host: " + host + "\r\n";
    for (const auto &field : m_request.allHeaderFields()) {
        const QByteArray &name = field.first;
        // The framing and the connection are this exchange's own; so is a credential it
        // answers a challenge with.
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0 || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0
            || name.compare("Connection", Qt::CaseInsensitive) == 0
            || (!m_serverCredential.isNull() && name.compare("Authorization", Qt::CaseInsensitive) == 0)
            || (!m_proxyCredential.isNull() && name.compare("Proxy-Authorization", Qt::CaseInsensitive) == 0))
            continue;
        head += name + ": " + field.second + "\r\n";
    }
    // Every request names this application, not a library's default agent, in the version
    // set when it is made.
    if (!m_request.hasHeader("User-Agent"))
        head += "User-Agent: " + HTTPRequestSerializer::defaultUserAgent() + "\r\n";
    if (m_decodes)
        head += "Accept-Encoding: gzip, deflate\r\n";
    if (!m_serverCredential.isNull() && m_serverChallenge)
        head += "Authorization: " + m_serverChallenge->authorization(m_serverCredential, method, target, m_request.body()) + "\r\n";
    if (!m_proxyCredential.isNull() && m_proxyChallenge && m_absoluteForm)
        head += "Proxy-Authorization: " + m_proxyChallenge->authorization(m_proxyCredential, method, target, m_request.body())
            + "\r\n";
    if (m_request.setting(QStringLiteral("HTTPShouldHandleCookies")).toBool() && !m_request.hasHeader("Cookie")) {
        QByteArray cookies;
        for (const QNetworkCookie &cookie : NetworkThread::cookieJar()->cookiesForUrl(url))
            cookies += (cookies.isEmpty() ? "" : "; ") + cookie.toRawForm(QNetworkCookie::NameAndValueOnly);
        if (!cookies.isEmpty() && headerfields::isFieldValue(cookies))
            head += "Cookie: " + cookies + "\r\n";
    }
    if (chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (bodyLength > 0 || method == "POST" || method == "PUT" || method == "PATCH")
        head += "Content-Length: " + QByteArray::number(bodyLength) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

void NetworkConnection::writeRequest()
{
    if (m_ended || !m_socket)
        return;
    // Qt lets go of the connection when a write fails, and with it of an answer the server
    // sent before it stopped reading; a second hold on the connection keeps that answer
    // readable. Over TLS the bytes behind the socket are encrypted, so there is none.
    if (!m_secure && m_spareDescriptor < 0 && m_socket->socketDescriptor() >= 0)
        m_spareDescriptor = ::fcntl(int(m_socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    m_uploadStream = m_request.bodyStream();
    if (m_uploadStream) {
        // A streamed body is read as it is sent, never gathered first: of its announced
        // length, or of the device's when it can tell it, or in chunks.
        bool known = false;
        m_uploadLength = m_request.valueForHTTPHeaderField("Content-Length").trimmed().toLongLong(&known);
        if (!known || m_uploadLength < 0)
            m_uploadLength = m_uploadStream->isSequential() ? -1 : m_uploadStream->size() - m_uploadStream->pos();
        m_uploadTotal = m_uploadLength;
        m_uploadEnded = false;
        send(requestHead(m_uploadLength, m_uploadLength < 0), false);
        connect(m_uploadStream.get(), &QIODevice::readyRead, this, &NetworkConnection::pumpBody, Qt::UniqueConnection);
        pumpBody();
        return;
    }
    const QByteArray body = m_request.body();
    m_uploadTotal = body.size();
    send(requestHead(body.size(), false), false);
    if (!body.isEmpty())
        send(body, true);
}

void NetworkConnection::send(const QByteArray &bytes, bool body)
{
    if (bytes.isEmpty() || !m_socket)
        return;
    m_segments.append({bytes.size(), body});
    m_socket->write(bytes);
}

void NetworkConnection::pumpBody()
{
    m_pumpScheduled = false;
    if (m_ended || !m_socket || m_uploadEnded || !m_uploadStream)
        return;
    static constexpr qint64 Piece = 64 * 1024;
    auto *ssl = qobject_cast<QSslSocket *>(m_socket.data());
    const auto pending = [this, ssl] { return m_socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0); };
    while (m_socket && pending() < 4 * Piece) {
        const qint64 want = m_uploadLength < 0 ? Piece : qMin(Piece, m_uploadLength - m_uploadQueued);
        if (want == 0) {
            m_uploadEnded = true;
            return;
        }
        const QByteArray piece = m_uploadStream->read(want);
        if (piece.isEmpty()) {
            if (m_uploadStream->atEnd() || !m_uploadStream->isReadable()) {
                if (m_uploadLength >= 0) {
                    fail(urlerror::RequestBodyStreamExhausted,
                         networkingText("The body of the request ended before the length it announced."));
                    return;
                }
                send("0\r\n\r\n", false);
                m_uploadEnded = true;
                return;
            }
            // More is to come: when the device says so, or at the latest in a moment.
            if (!m_pumpScheduled) {
                m_pumpScheduled = true;
                QTimer::singleShot(20, this, &NetworkConnection::pumpBody);
            }
            return;
        }
        m_uploadQueued += piece.size();
        if (m_uploadLength < 0) {
            send(QByteArray::number(piece.size(), 16) + "\r\n", false);
            send(piece, true);
            send("\r\n", false);
        } else {
            send(piece, true);
        }
    }
}

void NetworkConnection::onBytesWritten(qint64 bytes)
{
    qint64 body = 0;
    while (bytes > 0 && !m_segments.isEmpty()) {
        Segment &segment = m_segments.first();
        const qint64 taken = qMin(bytes, segment.bytes);
        if (segment.body)
            body += taken;
        segment.bytes -= taken;
        bytes -= taken;
        if (segment.bytes == 0)
            m_segments.removeFirst();
    }
    if (body > 0 && !m_ended) {
        m_uploadSent += body;
        m_delegate->connectionDidSendBodyData(body, m_uploadSent, m_uploadTotal);
    }
    if (!m_ended && !m_uploadEnded)
        pumpBody();
}

void NetworkConnection::onEncrypted()
{
    if (!m_socket || m_ended)
        return;
    // The handshake is done and no request byte has been written yet: a pinning refusal
    // here sends nothing to the server.
    auto *ssl = static_cast<QSslSocket *>(m_socket.data());
    if (!m_policy->evaluatePinning(ssl->peerCertificateChain())) {
        fail(urlerror::ServerCertificateUntrusted, networkingText("The certificate for this server is invalid."));
        return;
    }
    writeRequest();
}

void NetworkConnection::onSslErrors(const QList<QSslError> &errors)
{
    auto *ssl = qobject_cast<QSslSocket *>(m_socket.data());
    if (!ssl)
        return;
    QList<QSslError> ignored;
    if (m_policy->ignorableErrors(errors, ssl->peerCertificateChain(), &ignored))
        ssl->ignoreSslErrors(ignored);
    else
        m_refusedSslErrors = errors;
    // Otherwise the handshake ends and the socket fails as untrusted.
}

void NetworkConnection::onProxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *authenticator)
{
    // A tunnel's (or a SOCKS) proxy asks on the socket; the answer goes into the socket's
    // own question.
    if (m_ended)
        return;
    const QString realm = authenticator->realm();
    m_proxySpace = CredentialStorage::proxySpace(proxy, realm);
    const URLCredential credential = credentialFor(true, realm, m_proxySpace);
    if (credential.isNull())
        return;
    m_proxyCredential = credential;
    authenticator->setUser(credential.user);
    authenticator->setPassword(credential.password);
}

URLCredential NetworkConnection::credentialFor(bool proxy, const QString &realm, const QString &space)
{
    // The address's (or the proxy setting's) own credential first, once.
    bool &ownTried = proxy ? m_proxyCredentialTried : m_addressCredentialTried;
    if (!ownTried) {
        ownTried = true;
        const URLCredential own = proxy ? URLCredential{m_proxy.user(), m_proxy.password()}
                                        : URLCredential{m_request.url().userName(), m_request.url().password()};
        if (!own.isNull())
            return own;
    }
    QAuthenticator authenticator;
    authenticator.setRealm(realm);
    m_delegate->connectionDidReceiveAuthenticationChallenge(&authenticator,
                                                            proxy ? m_proxyAuthenticationFailures++ : m_authenticationFailures++);
    if (m_ended)
        return {};
    const URLCredential given{authenticator.user(), authenticator.password()};
    if (!given.isNull())
        return given;
    // A credential another request of the process was answered with, once, and only when
    // this one may use the kept ones.
    if (m_delegate->usesCredentialStorage() && !m_triedSpaces.contains(space)) {
        m_triedSpaces.append(space);
        return CredentialStorage::credential(space);
    }
    return {};
}

bool NetworkConnection::answerChallenge(bool proxy)
{
    // The strongest question this client can answer; an auth-int one only when the body is
    // at hand to be hashed.
    std::optional<AuthenticationChallenge> challenge = AuthenticationChallenge::strongest(
        m_response.allHeaderFields(), proxy ? "Proxy-Authenticate" : "WWW-Authenticate", !m_request.bodyStream());
    if (!challenge)
        return false;
    const QString realm = challenge->realm();
    const QString space = proxy ? CredentialStorage::proxySpace(m_proxy, realm)
                                : CredentialStorage::serverSpace(m_request.url(), realm);
    URLCredential &sent = proxy ? m_proxyCredential : m_serverCredential;
    std::optional<AuthenticationChallenge> &answered = proxy ? m_proxyChallenge : m_serverChallenge;
    bool &staleAnswered = proxy ? m_proxyStaleAnswered : m_serverStaleAnswered;
    URLCredential credential;
    if (challenge->scheme() == AuthenticationChallenge::Scheme::Digest && challenge->isStale() && !sent.isNull()
        && answered && answered->scheme() == AuthenticationChallenge::Scheme::Digest && !staleAnswered) {
        // Only the nonce was out of date: the same credential answers the fresh one, once,
        // without asking anyone.
        staleAnswered = true;
        credential = sent;
    } else {
        credential = credentialFor(proxy, realm, space);
    }
    if (m_ended)
        return true;
    if (credential.isNull())
        return false;
    sent = credential;
    answered = std::move(challenge);
    if (proxy)
        m_proxySpace = space;
    else
        m_serverSpace = space;
    if (m_request.bodyStream()) {
        std::shared_ptr<QIODevice> stream = bodyStreamAgain();
        if (!stream) {
            fail(urlerror::RequestBodyStreamExhausted,
                 networkingText("The body of the request cannot be sent again with the credential."));
            return true;
        }
        if (!stream->isOpen())
            stream->open(QIODevice::ReadOnly);
        m_request.setBodyStream(std::move(stream));
    }
    open();
    return true;
}

std::shared_ptr<QIODevice> NetworkConnection::bodyStreamAgain()
{
    if (m_delegate->providesNewBodyStreams())
        return m_delegate->connectionNeedNewBodyStream();
    // A device that can be read from the start again is sent again.
    std::shared_ptr<QIODevice> stream = m_request.bodyStream();
    if (stream && !stream->isSequential() && stream->reset())
        return stream;
    return nullptr;
}

void NetworkConnection::cancel(AbortReason reason)
{
    if (m_ended)
        return;
    m_ended = true;
    dropSocket();
    if (reason == AbortReason::Cancelled)
        m_delegate->connectionDidFail(urlerror::make(urlerror::Cancelled, m_request.url(),
                                                     QStringLiteral("cancelled")));
    deleteLater();
}

void NetworkConnection::deliverResponseOnce()
{
    if (m_responseDelivered || m_response.isNull())
        return;
    m_responseDelivered = true;
    m_delegate->connectionDidReceiveResponse(m_response);
}

void NetworkConnection::onReadyRead()
{
    if (m_ended || !m_socket)
        return;
    takeIn(m_socket->readAll());
}

bool NetworkConnection::takeIn(const QByteArray &bytes)
{
    QByteArray raw;
    const bool read = m_reader->read(bytes, &raw);
    if (m_reader->hasHead() && !m_headHandled) {
        m_headHandled = true;
        if (!onHead())
            return false;
        // The answer is known as soon as its head is: a redirect only once it was decided.
        if (!m_redirectTarget.isValid())
            deliverResponseOnce();
        if (m_ended)
            return false;
    }
    if (!raw.isEmpty()) {
        QByteArray body;
        if (!decodeBody(raw, &body))
            return false;
        if (m_redirectTarget.isValid()) {
            m_redirectBody += body;
            if (exceedsBodyLimit(m_redirectBody.size()))
                return false;
        } else if (!body.isEmpty()) {
            deliverResponseOnce();
            if (m_ended)
                return false;
            m_bodyBytes += body.size();
            if (exceedsBodyLimit(m_bodyBytes))
                return false;
            m_delegate->connectionDidReceiveData(body);
            if (m_ended)
                return false;
        }
    }
    if (!read) {
        failFraming();
        return false;
    }
    if (m_reader->isComplete()) {
        completeAnswer();
        return false;
    }
    return true;
}

bool NetworkConnection::onHead()
{
    m_response = HTTPURLResponse(m_request.url(), m_reader->statusCode(), m_reader->fields());
    const int status = m_response.statusCode();
    if (m_request.setting(QStringLiteral("HTTPShouldHandleCookies")).toBool()) {
        QList<QNetworkCookie> cookies;
        for (const auto &field : m_response.allHeaderFields())
            if (field.first.compare("Set-Cookie", Qt::CaseInsensitive) == 0)
                cookies += QNetworkCookie::parseCookies(field.second);
        if (!cookies.isEmpty())
            NetworkThread::cookieJar()->setCookiesFromUrl(cookies, m_request.url());
    }
    // A challenge answered sends the request again on a fresh connection; one that is not
    // is the answer, with its body.
    if (status == 401 && answerChallenge(false))
        return false;
    if (status == 407 && m_absoluteForm && answerChallenge(true))
        return false;
    // A credential that was let through is kept for later questions of its space.
    if (m_delegate->usesCredentialStorage()) {
        if (!m_serverCredential.isNull() && status != 401)
            CredentialStorage::store(m_serverSpace, m_serverCredential);
        if (!m_proxyCredential.isNull() && status != 407)
            CredentialStorage::store(m_proxySpace, m_proxyCredential);
    }
    const QByteArray location = m_response.valueForHTTPHeaderField("Location");
    if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) && !location.isEmpty())
        m_redirectTarget = m_request.url().resolved(QUrl::fromEncoded(location));
    if (!checkEncoding())
        return false;
    // An announced length past the bound ends the transfer here, before a byte of the body
    // is read.
    if (m_reader->contentLength() >= 0 && exceedsBodyLimit(m_reader->contentLength()))
        return false;
    return true;
}

bool NetworkConnection::checkEncoding()
{
    const int status = m_response.statusCode();
    const bool bodiless = m_request.method().toUpper() == "HEAD" || status == 204 || status == 304;
    if (!m_decodes || bodiless)
        return true;
    QByteArray encodings;
    for (const auto &field : m_response.allHeaderFields())
        if (field.first.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
            encodings += (encodings.isEmpty() ? "" : ", ") + field.second;
    QString refused;
    m_decoder = ContentDecoder::forContentEncoding(encodings, &refused);
    if (!refused.isEmpty()) {
        fail(urlerror::CannotDecodeContentData, refused);
        return false;
    }
    return true;
}

bool NetworkConnection::decodeBody(const QByteArray &raw, QByteArray *body)
{
    if (!m_decoder) {
        *body = raw;
        return true;
    }
    QString reason;
    if (!m_decoder->decode(raw, body, &reason)) {
        fail(urlerror::CannotDecodeContentData, reason);
        return false;
    }
    // A body that expands without measure is refused, bounded or not: past 10 MB, at more
    // than 40 times its encoded size.
    static constexpr qint64 GuardFrom = 10 << 20;
    static constexpr qint64 GuardRatio = 40;
    if (m_decoder->decodedBytes() > GuardFrom && m_decoder->decodedBytes() > GuardRatio * m_decoder->encodedBytes()) {
        fail(urlerror::DataLengthExceedsMaximum,
             networkingText("The answer is larger than this request accepts once it is decompressed."));
        return false;
    }
    return true;
}

bool NetworkConnection::bodyComplete()
{
    QString reason;
    if (m_decoder && !m_decoder->finish(&reason)) {
        fail(urlerror::CannotDecodeContentData, reason);
        return false;
    }
    return true;
}

bool NetworkConnection::exceedsBodyLimit(qint64 length)
{
    const qint64 limit = m_request.maximumBodyLength();
    if (limit == URLRequest::NoBodyLimit || length <= limit)
        return false;
    fail(urlerror::DataLengthExceedsMaximum,
         m_decoder ? networkingText("The answer is larger than this request accepts once it is decompressed.")
                   : networkingText("The answer is larger than this request accepts."));
    return true;
}

void NetworkConnection::completeAnswer()
{
    dropSocket();
    if (!bodyComplete())
        return;
    if (m_redirectTarget.isValid()) {
        redirect();
        return;
    }
    deliverResponseOnce();
    if (m_ended)
        return;
    end();
    m_delegate->connectionDidFinishLoading();
}

void NetworkConnection::failFraming()
{
    const bool cut = m_reader->failure() == ResponseReader::Failure::Cut;
    fail(cut ? urlerror::NetworkConnectionLost : urlerror::BadServerResponse, m_reader->reason());
}

void NetworkConnection::onDisconnected()
{
    if (m_ended || !m_socket)
        return;
    // What arrived before the close is read first; then the close may end the answer.
    if (m_socket->bytesAvailable() > 0 && !takeIn(m_socket->readAll()))
        return;
    if (m_ended)
        return;
    if (m_reader->close()) {
        completeAnswer();
        return;
    }
    failFraming();
}

void NetworkConnection::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_ended || !m_socket)
        return;
    QTcpSocket *socket = m_socket;
    switch (error) {
    case QAbstractSocket::RemoteHostClosedError:
        // A server may answer before it read the whole body and close: the answer is read
        // before the failed write is taken for the end.
        if (const QByteArray rest = salvage(); !rest.isEmpty() && !takeIn(rest))
            return;
        // The close ends a body that runs to it, or cuts the answer short.
        if (socket->state() != QAbstractSocket::UnconnectedState)
            return; // the disconnection follows
        onDisconnected();
        return;
    case QAbstractSocket::ConnectionRefusedError:
        fail(urlerror::CannotConnectToHost, socket->errorString());
        return;
    case QAbstractSocket::HostNotFoundError:
        fail(urlerror::CannotFindHost, networkingText("No server named %1 could be found.").arg(unicodeHost(m_request.url())));
        return;
    case QAbstractSocket::SslHandshakeFailedError:
        failHandshake(socket->errorString());
        return;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        fail(urlerror::CannotConnectToHost, networkingText("The proxy asked for a credential that was not given."));
        return;
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        fail(urlerror::CannotConnectToHost, socket->errorString());
        return;
    default:
        if (const QByteArray rest = salvage(); !rest.isEmpty() && !takeIn(rest))
            return;
        fail(urlerror::Unknown, socket->errorString());
        return;
    }
}

QByteArray NetworkConnection::salvage()
{
    QByteArray rest = m_socket && m_socket->bytesAvailable() > 0 ? m_socket->readAll() : QByteArray();
    if (m_spareDescriptor < 0)
        return rest;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(m_spareDescriptor, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            break;
        rest.append(buffer, n);
    }
    return rest;
}

void NetworkConnection::fail(qint64 code, const QString &description)
{
    end();
    m_delegate->connectionDidFail(urlerror::make(code, m_request.url(), description));
}

void NetworkConnection::end()
{
    m_ended = true;
    dropSocket();
    if (m_deadline)
        m_deadline->stop();
    deleteLater();
}

void NetworkConnection::failHandshake(const QString &fallback)
{
    // Qt names the first error it met, which for a pinned leaf that expired is the one
    // about its self-signed root; a date is what the user can make sense of, then any
    // error but a missing issuer, which every pinned or self-signed chain reports.
    for (const QSslError &error : std::as_const(m_refusedSslErrors)) {
        if (error.error() == QSslError::CertificateExpired || error.error() == QSslError::CertificateNotYetValid) {
            fail(urlerror::ServerCertificateHasBadDate, error.errorString());
            return;
        }
    }
    for (const QSslError &error : std::as_const(m_refusedSslErrors)) {
        if (error.error() == QSslError::HostNameMismatch) {
            platform::Error refused = urlerror::make(
                urlerror::ServerCertificateUntrusted, m_request.url(),
                networkingText("The certificate of this server is for another host name than %1.").arg(unicodeHost(m_request.url())));
            refused.userInfo.insert(urlerror::HostNameMismatchKey, true);
            end();
            m_delegate->connectionDidFail(refused);
            return;
        }
    }
    for (const QSslError &error : std::as_const(m_refusedSslErrors)) {
        switch (error.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
            continue;
        default:
            fail(urlerror::ServerCertificateUntrusted, error.errorString());
            return;
        }
    }
    fail(urlerror::ServerCertificateUntrusted, fallback);
}

URLRequest NetworkConnection::redirectedRequest(const QUrl &url, int status) const
{
    // 307 and 308 keep the method and the body, any other redirect asks with GET (or HEAD)
    // and no body.
    URLRequest next = m_request;
    next.setURL(url);
    // What proves who the caller is goes to the origin it was given for only; a redirect
    // block may put it back.
    const QUrl from = m_request.url();
    if (from.scheme().compare(url.scheme(), Qt::CaseInsensitive) != 0
        || from.host().compare(url.host(), Qt::CaseInsensitive) != 0
        || from.port(defaultPort(from)) != url.port(defaultPort(url))) {
        next.setValue({}, "Authorization");
        next.setValue({}, "Cookie");
        next.setValue({}, "Proxy-Authorization");
    }
    if (status != 307 && status != 308) {
        if (next.method().toUpper() != "HEAD")
            next.setMethod("GET");
        next.setBody({});
        next.setBodyStream(nullptr);
        next.setValue({}, "Content-Length");
        next.setValue({}, "Content-Type");
    }
    return next;
}

void NetworkConnection::redirect()
{
    const int status = m_response.statusCode();
    const HTTPURLResponse response = m_response;
    const QUrl target = m_redirectTarget;
    if (++m_redirects > m_redirectLimit) {
        failTooManyRedirects();
        return;
    }
    const URLRequest proposed = redirectedRequest(target, status);
    std::optional<URLRequest> next = proposed;
    if (m_delegate->wantsRedirectDecisions()) {
        next = m_delegate->connectionWillSendRequest(proposed, response);
        if (m_ended)
            return;
    } else if (isSecure(m_request.url()) && target.scheme().compare(u"http", Qt::CaseInsensitive) == 0) {
        // Never from https to plain http on its own.
        fail(urlerror::SecureConnectionRequired,
             networkingText("The server sent the request from a secure address to an insecure one."));
        return;
    }
    if (!next) {
        // Refused: the redirect, with its body, is the answer.
        m_redirectTarget = QUrl();
        deliverResponseOnce();
        if (!m_redirectBody.isEmpty() && !m_ended)
            m_delegate->connectionDidReceiveData(m_redirectBody);
        if (m_ended)
            return;
        end();
        m_delegate->connectionDidFinishLoading();
        return;
    }
    URLRequest sent = *next;
    if (sent.bodyStream()) {
        // A streamed body was read once; the hop needs it again from the start.
        std::shared_ptr<QIODevice> stream = bodyStreamAgain();
        if (!stream) {
            fail(urlerror::RequestBodyStreamExhausted,
                 networkingText("The body of the request cannot be sent again for the redirect."));
            return;
        }
        sent.setBodyStream(std::move(stream));
    }
    // A credential answered a question of the origin it was given for.
    const QUrl from = m_request.url();
    if (from.scheme().compare(sent.url().scheme(), Qt::CaseInsensitive) != 0
        || from.host().compare(sent.url().host(), Qt::CaseInsensitive) != 0
        || from.port(defaultPort(from)) != sent.url().port(defaultPort(sent.url()))) {
        m_serverCredential = {};
        m_serverChallenge.reset();
        m_addressCredentialTried = false;
    }
    m_request = sent;
    start();
}

void NetworkConnection::failTooManyRedirects()
{
    fail(urlerror::HTTPTooManyRedirects, networkingText("There were too many redirects."));
}

} // namespace http

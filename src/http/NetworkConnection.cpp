#include "http/NetworkConnection.h"

#include "http/ConnectionDelegate.h"
#include "http/ContentDecoder.h"
#include "http/HTTPRequestSerializer.h"
#include "http/NetworkThread.h"
#include "http/SecurityPolicy.h"
#include "http/Networking.h"
#include "http/URLError.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

namespace http {

namespace {
int defaultPort(const QUrl &url)
{
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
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
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void NetworkConnection::start()
{
    QNetworkAccessManager *manager = accessManager();
    QNetworkRequest request = m_request.toNetworkRequest();
    // Every request names this application, not Qt's default agent, in the version set
    // when it is made.
    if (!m_request.hasHeader("User-Agent"))
        request.setRawHeader("User-Agent", HTTPRequestSerializer::defaultUserAgent());
    // The client expands encoded bodies itself, so that a stream that stops before its end,
    // or fails its check, is an error rather than the part expanded so far; Qt leaves the
    // body as sent when the request names its encodings. A caller that names them gets the
    // body as sent.
    m_decodes = !m_request.hasHeader("Accept-Encoding");
    if (m_decodes)
        request.setRawHeader("Accept-Encoding", "gzip, deflate");
    m_decoder.reset();
    m_headChecked = false;
    m_rawBytes = 0;
    m_announcedLength = -1;
    if (m_request.url().scheme().compare(u"https", Qt::CaseInsensitive) == 0) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(m_policy->anchorCertificates());
        request.setSslConfiguration(ssl);
    }
    // One policy for every request: Qt follows no redirect itself. Each hop is followed
    // here, as Qt would or as the delegate decides, counted against one limit, and sent as
    // a request of its own; Qt's own following sends requests again on a connection that
    // is kept alive when its thread is not the server's.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    const QByteArray method = m_request.method().toUpper();
    if (auto stream = m_request.bodyStream()) {
        if (!stream->isOpen())
            stream->open(QIODevice::ReadOnly);
        // Streamed as it is read: Qt would otherwise copy a sequential body into memory
        // first, and wait for an end signal a body device need not send.
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        m_reply = manager->sendCustomRequest(request, method, stream.get());
    }
    else if (!m_request.body().isEmpty())
        m_reply = manager->sendCustomRequest(request, method, m_request.body());
    else if (method == "HEAD")
        // Qt ends a HEAD answer at its head only when it knows the request is one; a custom
        // verb would wait for the body its length announces.
        m_reply = manager->head(request);
    else
        m_reply = manager->sendCustomRequest(request, method);

    QNetworkReply *reply = m_reply;
    // Qt would otherwise take in whatever the server sends before the body is looked at.
    if (const qint64 limit = m_request.maximumBodyLength(); limit != URLRequest::NoBodyLimit)
        reply->setReadBufferSize(limit + 1);
    connect(reply, &QNetworkReply::metaDataChanged, this, &NetworkConnection::onMetaDataChanged);
    connect(reply, &QNetworkReply::readyRead, this, &NetworkConnection::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &NetworkConnection::onFinished);
    connect(reply, &QNetworkReply::sslErrors, this, &NetworkConnection::onSslErrors);
    connect(reply, &QNetworkReply::encrypted, this, &NetworkConnection::onEncrypted);
    connect(reply, &QNetworkReply::uploadProgress, this, [this, written = qint64(0)](qint64 sent, qint64 total) mutable {
        if (sent <= written)
            return;
        m_delegate->connectionDidSendBodyData(sent - written, sent, total);
        written = sent;
    });
    if (m_sent)
        return;
    // Qt's transfer time-out only measures silence; the deadline bounds the whole request.
    auto *deadline = new QTimer(this);
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer);
    connect(deadline, &QTimer::timeout, this, [this] {
        if (m_ended)
            return;
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
        }
        fail(urlerror::TimedOut, networkingText("The request timed out."));
    });
    m_sent = true;
    deadline->start(m_request.timeoutMilliseconds());
    connect(manager, &QNetworkAccessManager::authenticationRequired, this,
            [this](QNetworkReply *r, QAuthenticator *authenticator) {
                if (r == m_reply)
                    m_delegate->connectionDidReceiveAuthenticationChallenge(authenticator, m_authenticationFailures++);
            });
    // Qt names no reply when a proxy asks: only a manager of this transfer's own can tell
    // that the question is this transfer's.
    if (manager == m_ownManager)
        connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
                [this](const QNetworkProxy &, QAuthenticator *authenticator) {
                    if (m_reply)
                        m_delegate->connectionDidReceiveAuthenticationChallenge(authenticator, m_proxyAuthenticationFailures++);
                });
}

QNetworkAccessManager *NetworkConnection::accessManager()
{
    if (m_ownManager)
        return m_ownManager;
    QNetworkAccessManager *shared = NetworkThread::accessManager(m_policy);
    // Qt keeps every credential a manager was given and sends it unasked to the same server
    // later: a transfer that keeps its credentials to itself, or whose proxy may ask for
    // some, gets a manager of its own. It shares the cookies all the same.
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(m_request.url()));
    const bool proxied = !proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy
                         && proxies.first().type() != QNetworkProxy::DefaultProxy;
    const bool proxiedByApplication = QNetworkProxy::applicationProxy().type() != QNetworkProxy::NoProxy
                                      && QNetworkProxy::applicationProxy().type() != QNetworkProxy::DefaultProxy;
    if (m_delegate->usesCredentialStorage() && !proxied && !proxiedByApplication)
        return shared;
    m_ownManager = new QNetworkAccessManager(this);
    m_ownManager->setAutoDeleteReplies(false);
    QNetworkCookieJar *cookies = shared->cookieJar();
    m_ownManager->setCookieJar(cookies);
    cookies->setParent(shared);
    return m_ownManager;
}

std::shared_ptr<QIODevice> NetworkConnection::bodyStreamAgain()
{
    if (m_delegate->providesNewBodyStreams())
        return m_delegate->connectionNeedNewBodyStream();
    // A device that can be read from the start again is sent again, as Qt would.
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
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (reason == AbortReason::Cancelled)
        m_delegate->connectionDidFail(urlerror::make(urlerror::Cancelled, m_request.url(),
                                                     QStringLiteral("cancelled")));
    deleteLater();
}

void NetworkConnection::deliverResponseOnce()
{
    if (m_responseDelivered || !m_reply)
        return;
    const HTTPURLResponse response = HTTPURLResponse::fromReply(m_reply);
    if (response.isNull())
        return;
    m_responseDelivered = true;
    m_delegate->connectionDidReceiveResponse(response);
}

void NetworkConnection::onMetaDataChanged()
{
    // A redirect keeps its body aside until its reply finished and the hop was decided.
    // An announced length past the bound ends the transfer here, before a byte of the
    // body is read.
    if (m_ended || !m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray location = m_reply->rawHeader("Location");
    m_redirectTarget = QUrl();
    if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) && !location.isEmpty())
        m_redirectTarget = m_reply->url().resolved(QUrl::fromEncoded(location));
    if (!checkHead())
        return;
    if (m_announcedLength >= 0)
        exceedsBodyLimit(m_announcedLength);
}

bool NetworkConnection::checkHead()
{
    if (m_headChecked)
        return !m_ended;
    m_headChecked = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt ends a reply at an informational answer (103 Early Hints) and drops the final
    // answer that follows it on the connection: never an answer to report as this one.
    if (status >= 100 && status < 200) {
        m_reply->disconnect(this);
        m_reply->abort();
        fail(urlerror::BadServerResponse,
             networkingText("The server sent an informational answer (%1) in place of its final answer.").arg(status));
        return false;
    }
    const bool bodiless = m_request.method().toUpper() == "HEAD" || status == 204 || status == 304;
    // One length, or the same length said twice; two lengths leave the end of the body open.
    QByteArray encodings;
    QList<QByteArray> lengths;
    for (const auto &field : m_reply->rawHeaderPairs()) {
        if (field.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            for (const QByteArray &value : field.second.split(','))
                lengths.append(value.trimmed());
        else if (field.first.compare("Content-Encoding", Qt::CaseInsensitive) == 0)
            encodings += (encodings.isEmpty() ? "" : ", ") + field.second;
    }
    for (const QByteArray &length : std::as_const(lengths)) {
        bool ok = !length.isEmpty();
        for (const char c : length)
            ok = ok && c >= '0' && c <= '9';
        if (!ok || length != lengths.first()) {
            m_reply->disconnect(this);
            m_reply->abort();
            fail(urlerror::BadServerResponse, networkingText("The answer names more than one length for its body."));
            return false;
        }
    }
    if (!lengths.isEmpty() && !bodiless)
        m_announcedLength = lengths.first().toLongLong();
    if (!m_decodes || bodiless)
        return true;
    QString refused;
    m_decoder = ContentDecoder::forContentEncoding(encodings, &refused);
    if (!refused.isEmpty()) {
        m_reply->disconnect(this);
        m_reply->abort();
        fail(urlerror::CannotDecodeContentData, refused);
        return false;
    }
    return true;
}

bool NetworkConnection::readBody(QByteArray *body)
{
    const QByteArray raw = m_reply->readAll();
    m_rawBytes += raw.size();
    if (!m_decoder) {
        *body = raw;
        return true;
    }
    body->clear();
    QString reason;
    if (!m_decoder->decode(raw, body, &reason)) {
        m_reply->disconnect(this);
        m_reply->abort();
        fail(urlerror::CannotDecodeContentData, reason);
        return false;
    }
    // A body that expands without measure is refused, bounded or not, as Qt's own guard
    // would: past 10 MB, at more than 40 times its encoded size.
    static constexpr qint64 GuardFrom = 10 << 20;
    static constexpr qint64 GuardRatio = 40;
    if (m_decoder->decodedBytes() > GuardFrom && m_decoder->decodedBytes() > GuardRatio * m_decoder->encodedBytes()) {
        m_reply->disconnect(this);
        m_reply->abort();
        fail(urlerror::DataLengthExceedsMaximum,
             networkingText("The answer is larger than this request accepts once it is decompressed."));
        return false;
    }
    return true;
}

bool NetworkConnection::bodyComplete()
{
    if (m_announcedLength >= 0 && m_rawBytes < m_announcedLength) {
        fail(urlerror::NetworkConnectionLost, networkingText("The answer ended before the length it announced."));
        return false;
    }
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
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    fail(urlerror::DataLengthExceedsMaximum,
         m_decoder ? networkingText("The answer is larger than this request accepts once it is decompressed.")
                   : networkingText("The answer is larger than this request accepts."));
    return true;
}

void NetworkConnection::onReadyRead()
{
    if (m_ended || !m_reply)
        return;
    if (!checkHead())
        return;
    QByteArray chunk;
    if (m_redirectTarget.isValid()) {
        if (readBody(&chunk)) {
            m_redirectBody += chunk;
            exceedsBodyLimit(m_redirectBody.size());
        }
        return;
    }
    deliverResponseOnce();
    if (m_ended || !readBody(&chunk))
        return;
    m_bodyBytes += chunk.size();
    if (exceedsBodyLimit(m_bodyBytes))
        return;
    if (!chunk.isEmpty() && !m_ended)
        m_delegate->connectionDidReceiveData(chunk);
}

void NetworkConnection::onFinished()
{
    if (m_ended || !m_reply)
        return;
    QNetworkReply *reply = m_reply;
    const QNetworkReply::NetworkError code = reply->error();
    // Errors below 100 are transport failures (refused, closed mid-body, timed out, TLS):
    // the body is incomplete whatever status arrived. Errors from 100 up are HTTP answers
    // (404, 500, ...) that carry a status and a body for the response serializers.
    // Qt reports HTTP error statuses as errors from 201 up; any other error, whatever
    // status came with it, means the body is not the whole answer.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A proxy's refusal (407) is an answer with a status, as a server's 401 is.
    const bool proxyAnswer = code == QNetworkReply::ProxyAuthenticationRequiredError && status == 407;
    const bool transportFailure = code != QNetworkReply::NoError && !proxyAnswer
        && (code < QNetworkReply::ContentAccessDenied || status < 400 || HTTPURLResponse::fromReply(reply).isNull());
    if (transportFailure) {
        switch (code) {
        case QNetworkReply::OperationCanceledError:
            // Our own aborts never reach here, so this is Qt's transfer time-out.
        case QNetworkReply::TimeoutError:
            fail(urlerror::TimedOut, networkingText("The request timed out."));
            return;
        case QNetworkReply::ConnectionRefusedError:
            fail(urlerror::CannotConnectToHost, reply->errorString());
            return;
        case QNetworkReply::HostNotFoundError:
            fail(urlerror::CannotFindHost, networkingText("No server named %1 could be found.").arg(unicodeHost(m_request.url())));
            return;
        case QNetworkReply::SslHandshakeFailedError:
            failHandshake(reply->errorString());
            return;
        case QNetworkReply::TooManyRedirectsError:
            failTooManyRedirects();
            return;
        case QNetworkReply::InsecureRedirectError:
            fail(urlerror::SecureConnectionRequired, networkingText("The server sent the request from a secure address to an insecure one."));
            return;
        default:
            fail(urlerror::Unknown, reply->errorString());
            return;
        }
    }
    if (!checkHead())
        return;
    QByteArray rest;
    if (m_redirectTarget.isValid()) {
        if (!readBody(&rest))
            return;
        m_redirectBody += rest;
        if (!exceedsBodyLimit(m_redirectBody.size()) && bodyComplete())
            redirect();
        return;
    }
    deliverResponseOnce();
    if (m_ended || !readBody(&rest))
        return;
    m_bodyBytes += rest.size();
    if (exceedsBodyLimit(m_bodyBytes))
        return;
    if (!rest.isEmpty())
        m_delegate->connectionDidReceiveData(rest);
    if (m_ended || !bodyComplete())
        return;
    end();
    m_delegate->connectionDidFinishLoading();
}

void NetworkConnection::fail(qint64 code, const QString &description)
{
    end();
    m_delegate->connectionDidFail(urlerror::make(code, m_request.url(), description));
}

void NetworkConnection::end()
{
    m_ended = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    deleteLater();
}

void NetworkConnection::onSslErrors(const QList<QSslError> &errors)
{
    QList<QSslError> ignored;
    if (m_reply && m_policy->ignorableErrors(errors, m_reply->sslConfiguration().peerCertificateChain(), &ignored))
        m_reply->ignoreSslErrors(ignored);
    else
        m_refusedSslErrors = errors;
    // Otherwise Qt ends the handshake and the reply fails as untrusted.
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

void NetworkConnection::onEncrypted()
{
    if (!m_reply)
        return;
    // The handshake is done and no request byte has been written yet: a pinning refusal
    // here sends nothing to the server.
    if (!m_policy->evaluatePinning(m_reply->sslConfiguration().peerCertificateChain())) {
        const QUrl url = m_request.url();
        cancel(AbortReason::Silent);
        m_delegate->connectionDidFail(urlerror::make(urlerror::ServerCertificateUntrusted, url,
                                                     networkingText("The certificate for this server is invalid.")));
    }
}

URLRequest NetworkConnection::redirectedRequest(const QUrl &url, int status) const
{
    // As Qt changes it when it follows: 307 and 308 keep the method and the body, any
    // other redirect asks with GET (or HEAD) and no body.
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
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const HTTPURLResponse response = HTTPURLResponse::fromReply(m_reply);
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
    } else if (m_request.url().scheme().compare(u"https", Qt::CaseInsensitive) == 0
               && target.scheme().compare(u"http", Qt::CaseInsensitive) == 0) {
        // As Qt follows on its own: never from https to plain http.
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
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    m_redirectTarget = QUrl();
    m_redirectBody.clear();
    m_request = sent;
    start();
}

void NetworkConnection::failTooManyRedirects()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    fail(urlerror::HTTPTooManyRedirects, networkingText("There were too many redirects."));
}

} // namespace http

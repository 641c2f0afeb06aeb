#include "http/NetworkConnection.h"

#include "http/ConnectionDelegate.h"
#include "http/HTTPRequestSerializer.h"
#include "http/NetworkThread.h"
#include "http/SecurityPolicy.h"
#include "http/Networking.h"
#include "http/URLError.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTimer>

namespace http {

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
    QNetworkAccessManager *manager = NetworkThread::accessManager(m_policy);
    QNetworkRequest request = m_request.toNetworkRequest();
    // Every request names this application, not Qt's default agent, in the version set
    // when it is made.
    if (!m_request.hasHeader("User-Agent"))
        request.setRawHeader("User-Agent", HTTPRequestSerializer::defaultUserAgent());
    if (m_request.url().scheme().compare(u"https", Qt::CaseInsensitive) == 0) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setCaCertificates(m_policy->anchorCertificates());
        request.setSslConfiguration(ssl);
    }
    if (m_delegate->wantsRedirectDecisions() || resendsBodyOnRedirect())
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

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
    connect(reply, &QNetworkReply::redirected, this, &NetworkConnection::onRedirected);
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
}

bool NetworkConnection::resendsBodyOnRedirect() const
{
    return m_request.bodyStream() && m_delegate->providesNewBodyStreams();
}

bool NetworkConnection::resendWithNewBody(const QUrl &url)
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if ((status != 307 && status != 308) || !resendsBodyOnRedirect())
        return false;
    std::shared_ptr<QIODevice> stream = m_delegate->connectionNeedNewBodyStream();
    if (!stream)
        return false;
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
    m_request.setURL(url);
    m_request.setBodyStream(std::move(stream));
    start();
    return true;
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
    // A redirect that Qt follows by itself changes the metadata again; the response is
    // taken when the body starts or the transfer ends. An announced length past the
    // bound ends the transfer here, before a byte of the body is read.
    if (m_ended || !m_reply)
        return;
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid())
        exceedsBodyLimit(announced.toLongLong());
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
         networkingText("The answer is larger than this request accepts."));
    return true;
}

void NetworkConnection::onReadyRead()
{
    if (m_ended || !m_reply)
        return;
    deliverResponseOnce();
    if (m_ended)
        return;
    const QByteArray chunk = m_reply->readAll();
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
    const bool transportFailure = code != QNetworkReply::NoError
        && (code < QNetworkReply::ContentAccessDenied || HTTPURLResponse::fromReply(reply).isNull());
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
        case QNetworkReply::SslHandshakeFailedError:
            failHandshake(reply->errorString());
            return;
        default:
            fail(urlerror::Unknown, reply->errorString());
            return;
        }
    }
    deliverResponseOnce();
    if (m_ended)
        return;
    const QByteArray rest = reply->readAll();
    m_bodyBytes += rest.size();
    if (exceedsBodyLimit(m_bodyBytes))
        return;
    if (!rest.isEmpty())
        m_delegate->connectionDidReceiveData(rest);
    if (m_ended)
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

void NetworkConnection::onRedirected(const QUrl &url)
{
    if (!m_reply)
        return;
    if (!m_delegate->wantsRedirectDecisions()) {
        // Asked only to give the body again: followed as Qt would, with the new body.
        if (!resendWithNewBody(url))
            emit m_reply->redirectAllowed();
        return;
    }
    URLRequest proposed = m_request;
    proposed.setURL(url);
    const auto decision = m_delegate->connectionWillSendRequest(proposed, HTTPURLResponse::fromReply(m_reply));
    if (decision && decision->url() == url) {
        if (!resendWithNewBody(url))
            emit m_reply->redirectAllowed();
        return;
    }
    // Qt can follow only the URL it proposed; any other answer stops at the redirect,
    // which then arrives as the response.
    const HTTPURLResponse response = HTTPURLResponse::fromReply(m_reply);
    cancel(AbortReason::Silent);
    m_delegate->connectionDidReceiveResponse(response);
    m_delegate->connectionDidFinishLoading();
}

} // namespace http

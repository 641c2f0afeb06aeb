#pragma once

#include "http/URLRequest.h"

#include <QObject>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace http {

class ConnectionDelegate;
class ContentDecoder;
class SecurityPolicy;

// One transfer on the network thread: the reply of a request and the decisions made
// while it runs (trust, redirects, credentials). It reports to its delegate on the network
// thread and deletes itself when the transfer is over or cancelled.
class NetworkConnection : public QObject {
    Q_OBJECT
public:
    enum class AbortReason { Cancelled, Paused, Silent };

    NetworkConnection(ConnectionDelegate *delegate, URLRequest request, std::shared_ptr<SecurityPolicy> policy);
    ~NetworkConnection() override;

    void start();
    // Stops the transfer. Cancelled reports the cancellation error to the delegate;
    // Paused and Silent report nothing.
    void cancel(AbortReason reason);

private:
    // The manager the transfer goes through, chosen at its start: the shared one, or one of
    // its own when it keeps its credentials to itself or may be asked by a proxy.
    QNetworkAccessManager *accessManager();
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void onSslErrors(const QList<QSslError> &errors);
    void onEncrypted();
    // The request a redirect to `url` with `status` proposes.
    URLRequest redirectedRequest(const QUrl &url, int status) const;
    // The finished redirect reply in m_reply: counts the hop, and follows it (as Qt would,
    // or as the delegate decides) with a request of its own, or ends with the redirect as
    // the answer.
    void redirect();
    // The body again for a hop that keeps it: the delegate's, or the same device read from
    // its start; null when neither can be had.
    std::shared_ptr<QIODevice> bodyStreamAgain();
    void failTooManyRedirects();
    // Fails a refused handshake with the most telling of the errors it was refused for.
    void failHandshake(const QString &fallback);
    void deliverResponseOnce();
    // Fails the transfer when the body would pass the request's bound; answers whether it did.
    bool exceedsBodyLimit(qint64 length);
    // At the head of a reply: fails an answer whose length or encoding cannot be trusted,
    // and readies the expansion of an encoded body. Answers whether the transfer goes on.
    bool checkHead();
    // The body bytes the reply has for us, expanded; false when the transfer failed.
    bool readBody(QByteArray *body);
    // At the end of a reply's body: fails a body that stopped before its end.
    bool bodyComplete();
    void fail(qint64 code, const QString &description);
    void end();

    ConnectionDelegate *m_delegate;
    URLRequest m_request;
    std::shared_ptr<SecurityPolicy> m_policy;
    QPointer<QNetworkReply> m_reply;
    qint64 m_bodyBytes = 0;
    bool m_responseDelivered = false;
    bool m_ended = false;
    int m_authenticationFailures = 0;
    int m_proxyAuthenticationFailures = 0;
    QNetworkAccessManager *m_ownManager = nullptr;
    int m_redirects = 0;
    const int m_redirectLimit = QNetworkRequest().maximumRedirectsAllowed();
    QUrl m_redirectTarget; // while the reply is a redirect
    QByteArray m_redirectBody;
    bool m_sent = false; // the deadline and challenge handler are set up once, not per redirect
    QList<QSslError> m_refusedSslErrors;
    // Per reply: the body as sent (before expansion) and what its head announced.
    bool m_decodes = false; // the client asked for encoded bodies, so it expands them
    bool m_headChecked = false;
    std::unique_ptr<ContentDecoder> m_decoder;
    qint64 m_rawBytes = 0;
    qint64 m_announcedLength = -1;
};

} // namespace http

#pragma once

#include "http/AuthenticationChallenge.h"
#include "http/HTTPURLResponse.h"
#include "http/URLCredential.h"
#include "http/URLRequest.h"

#include <QAbstractSocket>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <memory>
#include <optional>

class QAuthenticator;
class QTcpSocket;
class QTimer;

namespace http {

class ConnectionDelegate;
class ContentDecoder;
class ResponseReader;
class SecurityPolicy;

// One transfer on the network thread: an HTTP/1.1 exchange of the client's own over a TCP or
// TLS socket, one connection per request, and the decisions made while it runs (trust,
// redirects, credentials, proxies, cookies). The answer is read strictly (ResponseReader):
// the body is exactly what the server framed, or the transfer fails with the reason. It
// reports to its delegate on the network thread and deletes itself when the transfer is over
// or cancelled.
class NetworkConnection : public QObject {
    Q_OBJECT
public:
    enum class AbortReason { Cancelled, Paused, Silent };

    NetworkConnection(ConnectionDelegate *delegate, URLRequest request, std::shared_ptr<SecurityPolicy> policy);
    ~NetworkConnection() override;

    void start();
    // Called once a place at the server is free for a connection that waited for one.
    void connectionMayOpen();
    // Stops the transfer. Cancelled reports the cancellation error to the delegate;
    // Paused and Silent report nothing.
    void cancel(AbortReason reason);

private:
    // A fresh connection for m_request, through the proxy its address calls for.
    void open();
    void dropSocket();
    void writeRequest();
    // Counts a Digest nonce's use for each head it makes.
    QByteArray requestHead(qint64 bodyLength, bool chunked);
    // Writes `bytes` to the socket; `body` counts them as the request's body for progress.
    void send(const QByteArray &bytes, bool body);
    // Hands more of a streamed body to the socket while it has room.
    void pumpBody();
    void onBytesWritten(qint64 bytes);
    void onReadyRead();
    // Opens the socket to the server, or to the proxy, and sends the request once connected.
    void connectSocket();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    // What the server sent that is still to be read when the connection failed: in the
    // socket's buffer, then behind it.
    QByteArray salvage();
    void onSslErrors(const QList<QSslError> &errors);
    void onEncrypted();
    void onProxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *authenticator);
    // Feeds the reader and acts on what it read; false once the transfer ended or was sent
    // again.
    bool takeIn(const QByteArray &bytes);
    // At the head of the final answer: cookies, challenges, redirects, length and encoding.
    // Answers whether this answer goes on being read.
    bool onHead();
    // A 401 (or an HTTP proxy's 407): answers it with a credential and sends the request
    // again; false when no credential answers it, so that the challenge is the answer.
    bool answerChallenge(bool proxy);
    // The credential for a question of `space` with `realm`, in the order: the address's own
    // (or the proxy's), the delegate's, then the process's kept ones when storage is on.
    URLCredential credentialFor(bool proxy, const QString &realm, const QString &space);
    void completeAnswer();
    void failFraming();
    // The request a redirect to `url` with `status` proposes.
    URLRequest redirectedRequest(const QUrl &url, int status) const;
    // The finished redirect answer: counts the hop, and follows it (as Qt would, or as the
    // delegate decides) with a request of its own, or ends with the redirect as the answer.
    void redirect();
    // The body again for a request sent again: the delegate's, or the same device read from
    // its start; null when neither can be had.
    std::shared_ptr<QIODevice> bodyStreamAgain();
    void failTooManyRedirects();
    // Fails a refused handshake with the most telling of the errors it was refused for.
    void failHandshake(const QString &fallback);
    void deliverResponseOnce();
    // Fails the transfer when the body would pass the request's bound; answers whether it did.
    bool exceedsBodyLimit(qint64 length);
    // Readies the expansion of an encoded body, or fails an encoding it cannot expand.
    bool checkEncoding();
    // The expansion of body bytes as sent; false when the transfer failed.
    bool decodeBody(const QByteArray &raw, QByteArray *body);
    // At the end of the body: fails an encoded stream that stopped before its end.
    bool bodyComplete();
    void fail(qint64 code, const QString &description);
    void end();

    ConnectionDelegate *m_delegate;
    URLRequest m_request;
    std::shared_ptr<SecurityPolicy> m_policy;
    QPointer<QTcpSocket> m_socket;
    int m_spareDescriptor = -1; // a second hold on a plain connection, for salvage()
    bool m_secure = false;
    QNetworkProxy m_proxy;       // the proxy of the current connection, NoProxy when direct
    bool m_absoluteForm = false; // plain HTTP through an HTTP proxy: the proxy is asked
    std::unique_ptr<ResponseReader> m_reader;
    HTTPURLResponse m_response; // the current answer's head
    bool m_headHandled = false;
    bool m_responseDelivered = false;
    bool m_ended = false;
    QTimer *m_deadline = nullptr;
    int m_redirects = 0;
    const int m_redirectLimit = QNetworkRequest().maximumRedirectsAllowed();
    QUrl m_redirectTarget; // while the answer is a redirect
    QByteArray m_redirectBody;
    QList<QSslError> m_refusedSslErrors;
    qint64 m_bodyBytes = 0;
    // Credentials: the ones this transfer sends, where they were kept, and what was tried.
    int m_authenticationFailures = 0;
    int m_proxyAuthenticationFailures = 0;
    URLCredential m_serverCredential;
    URLCredential m_proxyCredential;
    std::optional<AuthenticationChallenge> m_serverChallenge; // what m_serverCredential answers
    std::optional<AuthenticationChallenge> m_proxyChallenge;
    bool m_serverStaleAnswered = false;
    bool m_proxyStaleAnswered = false;
    QString m_serverSpace;
    QString m_proxySpace;
    QStringList m_triedSpaces; // kept credentials already offered by this transfer
    bool m_addressCredentialTried = false;
    bool m_proxyCredentialTried = false;
    // The request's body on its way out.
    std::shared_ptr<QIODevice> m_uploadStream;
    qint64 m_uploadLength = -1; // of a streamed body; -1 when it is sent in chunks
    qint64 m_uploadQueued = 0;
    qint64 m_uploadTotal = -1;  // as reported with the progress
    qint64 m_uploadSent = 0;
    bool m_uploadEnded = true;
    bool m_pumpScheduled = false;
    struct Segment {
        qint64 bytes;
        bool body;
    };
    QList<Segment> m_segments; // written to the socket, not yet reported written
    // Per answer: how its body is expanded.
    bool m_decodes = false; // the client asked for encoded bodies, so it expands them
    std::unique_ptr<ContentDecoder> m_decoder;
};

} // namespace http

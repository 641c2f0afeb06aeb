#pragma once

#include "http/ConnectionDelegate.h"
#include "http/DispatchGroup.h"
#include "http/DispatchQueue.h"
#include "http/HTTPURLResponse.h"
#include "http/ResumeValidator.h"
#include "http/BlockOperation.h"
#include "http/URLCredential.h"
#include "http/URLRequest.h"

#include <QAtomicInteger>
#include <QPointer>
#include <QVariantMap>

class QIODevice;

namespace http {

class NetworkConnection;
class SecurityPolicy;

// An operation that performs one URL request on the client's network thread and collects
// the body in an output device (memory unless another is set). It reports progress on
// the main thread, posts "app.quillmere.networking.operation.start" and ".finish" there,
// and runs its completion block on its completion queue (the main thread unless set).
// A started operation keeps itself alive until it finished or was paused.
class URLConnectionOperation : public Operation, protected ConnectionDelegate {
    Q_OBJECT
public:
    using ProgressBlock = std::function<void(qint64 bytes, qint64 totalBytes, qint64 totalExpected)>;
    using AuthenticationBlock = std::function<void(QAuthenticator *authenticator, int previousFailureCount)>;
    using RedirectBlock = std::function<std::optional<URLRequest>(const URLRequest &proposed, const HTTPURLResponse &redirect)>;

    explicit URLConnectionOperation(URLRequest request);
    ~URLConnectionOperation() override;

    void start() override;
    void cancel() override;
    virtual void pause();
    void resume();
    bool isAsynchronous() const override { return true; }

    URLRequest request() const;
    HTTPURLResponse response() const;
    virtual platform::Error error() const;
    // The whole body once loading finished into memory; null otherwise.
    QByteArray responseData() const;
    // The body as text in responseStringEncoding(); a null string when it does not decode.
    QString responseString();
    // The character set of the body: the response's, when Qt knows it, else "UTF-8";
    // empty while there is no response.
    QString responseStringEncoding();
    qint64 totalBytesRead() const;

    void setUploadProgressBlock(ProgressBlock block);
    void setDownloadProgressBlock(ProgressBlock block);
    // When set, answers every credential request itself.
    void setWillSendRequestForAuthenticationChallengeBlock(AuthenticationBlock block);
    // When set, decides each redirect: the proposed request to follow it, nothing to stop.
    void setRedirectResponseBlock(RedirectBlock block);

    URLCredential credential() const;
    void setCredential(const URLCredential &credential);
    // Whether credentials other operations gave may answer for this one (the default). Off,
    // or with a challenge block, the operation sends only the credentials it gives itself,
    // and keeps them from later operations.
    bool shouldUseCredentialStorage() const;
    void setShouldUseCredentialStorage(bool use);
    std::shared_ptr<SecurityPolicy> securityPolicy() const;
    void setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy);

    std::shared_ptr<QIODevice> inputStream() const;
    void setInputStream(std::shared_ptr<QIODevice> stream);
    // Where body bytes go; an in-memory buffer is made on first use when none was set.
    std::shared_ptr<QIODevice> outputStream();
    void setOutputStream(std::shared_ptr<QIODevice> stream);

    std::shared_ptr<DispatchQueue> completionQueue() const;
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<DispatchGroup> completionGroup() const;
    void setCompletionGroup(std::shared_ptr<DispatchGroup> group);
    QVariantMap userInfo() const;
    void setUserInfo(const QVariantMap &info);

    // Runs `block` on the completion queue inside the completion group, once.
    void setCompletionBlock(std::function<void()> block) override;
    // The block as given (not its queue wrapper); empty once it ran.
    std::function<void()> completionBlock() const override;

    // The operations to enqueue for a batch: the given ones, then one that depends on all
    // of them and reports `completion` on the main thread once their completions ran.
    static QList<std::shared_ptr<Operation>> batchOfRequestOperations(
        const QList<std::shared_ptr<URLConnectionOperation>> &operations,
        std::function<void(int finished, int total)> progress,
        std::function<void(const QList<std::shared_ptr<URLConnectionOperation>> &)> completion);

    QString description() const;
    // What the kept part of the body was received under: an answer to a range request for
    // the rest is appended only when it carries the same.
    void setResumeValidator(const ResumeValidator &validator);

    // Archiving. Encoding pauses a running operation and records it as ready.
    virtual QVariantMap encode();
    static std::shared_ptr<URLConnectionOperation> decode(const QVariantMap &map);
    // A new operation for the same request with the same blocks, queue and group.
    virtual std::shared_ptr<URLConnectionOperation> clone() const;

protected:
    void decodeState(const QVariantMap &map);
    void copyInto(URLConnectionOperation &copy) const;
    void setRequest(const URLRequest &request);
    // Body bytes already held by the output device.
    quint64 bytesInOutputStream();
    // Whether the body kept so far may be replaced when a resumed transfer meets a changed
    // document; when not, the transfer fails instead.
    virtual bool mayStartBodyAgain() const { return true; }
    // Whether the last response was set aside (another document, or a failure) rather than
    // taken as the answer.
    bool responseSetAside() const;

    void connectionDidReceiveResponse(const HTTPURLResponse &response) override;
    void connectionDidReceiveData(const QByteArray &data) override;
    void connectionDidSendBodyData(qint64 bytesWritten, qint64 totalWritten, qint64 totalExpected) override;
    void connectionDidFinishLoading() override;
    void connectionDidFail(const platform::Error &error) override;
    void connectionDidReceiveAuthenticationChallenge(QAuthenticator *authenticator, int previousFailureCount) override;
    std::optional<URLRequest> connectionWillSendRequest(const URLRequest &proposed, const HTTPURLResponse &redirect) override;
    bool wantsRedirectDecisions() const override;
    bool usesCredentialStorage() const override;

private:
    void operationDidStart();
    // On the network thread, under the lock: a new connection for the current request.
    void openConnection();
    void cancelConnection();
    void operationDidPause();
    void finish();
    void closeOutputStream();
    bool restartOutputStream();
    void releaseSelf();
    void postOnMain(const QString &notificationName);

    URLRequest m_request;
    HTTPURLResponse m_response;
    platform::Error m_error;
    QByteArray m_responseData;
    QString m_responseString;
    QString m_responseStringEncoding;
    qint64 m_totalBytesRead = 0; // main thread only
    QAtomicInteger<qint64> m_unreportedBytes = 0;
    QAtomicInteger<qint64> m_keptBytes = 0; // body bytes stored by the current transfer
    QAtomicInt m_progressPosted = 0;
    quint64 m_restartOffset = 0;
    ResumeValidator m_resumeValidator;
    bool m_responseSetAside = false; // network thread
    ProgressBlock m_uploadProgress;
    ProgressBlock m_downloadProgress;
    AuthenticationBlock m_authenticationChallenge;
    RedirectBlock m_redirectResponse;
    URLCredential m_credential;
    bool m_shouldUseCredentialStorage = true;
    std::shared_ptr<SecurityPolicy> m_securityPolicy;
    std::shared_ptr<QIODevice> m_outputStream;
    std::shared_ptr<DispatchQueue> m_completionQueue;
    std::shared_ptr<DispatchGroup> m_completionGroup;
    QVariantMap m_userInfo;
    QPointer<NetworkConnection> m_connection;
    std::shared_ptr<Operation> m_keepAlive;
    std::function<void()> m_userCompletionBlock;
};

// Archiving helpers for errors, shared by the operations and their tests.
QVariantMap errorToVariantMap(const platform::Error &error);
platform::Error errorFromVariantMap(const QVariantMap &map);

} // namespace http

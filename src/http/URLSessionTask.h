#pragma once

#include "http/HTTPURLResponse.h"
#include "http/URLRequest.h"
#include "platform/Error.h"

#include <QIODevice>
#include <QMutex>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QAuthenticator;

namespace http {

class HTTPRequestOperation;
class SecurityPolicy;

// One data, upload or download transfer of a session. A task starts suspended; resume()
// runs it on the network thread, suspend() pauses it (a later resume asks only for the
// missing bytes). Each resume and suspend that changes the state posts
// "app.quillmere.networking.nsurlsessiontask.resume" or ".suspend" with the task.
// Everything the task reports reaches its owner through Events, on the main thread.
class URLSessionTask : public QObject, public std::enable_shared_from_this<URLSessionTask> {
    Q_OBJECT
public:
    enum Kind { DataTask, UploadTask, DownloadTask };
    enum State : qint64 { Running = 0, Suspended = 1, Canceling = 2, Completed = 3 };
    // What a data task does once its response arrived: end with the cancellation error, go
    // on, or go on as a download task whose body lands in a file.
    enum class ResponseDisposition { Cancel, Allow, BecomeDownload };

    struct Events {
        std::function<void(const QByteArray &)> didReceiveData;
        std::function<void(qint64 sent, qint64 totalSent, qint64 totalExpected)> didSendBodyData;
        std::function<void(qint64 written, qint64 totalWritten, qint64 totalExpected)> didWriteData;
        std::function<std::optional<URLRequest>(const HTTPURLResponse &, const URLRequest &)> willPerformRedirection;
        std::function<void(QAuthenticator *, int previousFailureCount)> didReceiveChallenge;
        // Data tasks, on the network thread as the response arrives, before any body byte.
        std::function<ResponseDisposition(const HTTPURLResponse &)> didReceiveResponse;
        // A data task that went on as a download; from then on it is a download task.
        std::function<void()> didBecomeDownload;
        // A streamed body wanted again for a 307 or 308 redirect, on the network thread;
        // without it a body that can be read again (data, a file) is read again.
        std::function<std::shared_ptr<QIODevice>()> needNewBodyStream;
        // Downloads: the body's temporary file; answers an error when it could not be kept.
        std::function<platform::Error(const QString &temporaryPath)> didFinishDownloading;
        std::function<void(const QByteArray &body, const platform::Error &)> didComplete;
    };

    URLSessionTask(quint64 identifier, Kind kind, URLRequest request, std::shared_ptr<SecurityPolicy> policy);
    ~URLSessionTask() override;

    quint64 taskIdentifier() const { return m_identifier; }
    Kind kind() const;
    URLRequest originalRequest() const { return m_originalRequest; }
    URLRequest currentRequest() const;
    HTTPURLResponse response() const;
    platform::Error error() const;
    State state() const;
    // "Content-Length" of the request body, or -1 when unknown.
    qint64 countOfBytesExpectedToSend() const;

    void setEvents(Events events);
    void resume();
    void suspend();
    void cancel();

    // A fresh stream over the same bytes as `stream` where they can be read again (in-memory
    // data, a file); null otherwise.
    static std::shared_ptr<QIODevice> copiedBodyStream(const std::shared_ptr<QIODevice> &stream);

private:
    class Operation;
    friend class Operation;

    void startOperation();
    void didEnd();
    // On the network thread, at the response: applies the response hook's answer; false
    // when the response was refused.
    bool responseArrived(Operation &operation, const HTTPURLResponse &response);
    std::shared_ptr<QIODevice> newBodyStream();
    // Sends the download events of `operation` to this task.
    void reportDownloadProgress(HTTPRequestOperation &operation);

    const quint64 m_identifier;
    Kind m_kind;
    const URLRequest m_originalRequest;
    std::shared_ptr<SecurityPolicy> m_policy;
    mutable QMutex m_mutex;
    State m_state = Suspended;
    Events m_events;
    std::shared_ptr<HTTPRequestOperation> m_operation;
    QString m_temporaryPath;
    platform::Error m_error;
};

} // namespace http

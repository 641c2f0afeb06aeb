#pragma once

#include "http/HTTPURLResponse.h"
#include "http/ResumeData.h"
#include "http/URLRequest.h"
#include "platform/Error.h"

#include <QAtomicInt>
#include <QIODevice>
#include <QMutex>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QAuthenticator;
class QFileDevice;

namespace http {

class HTTPRequestOperation;
class SecurityPolicy;

// One data, upload or download transfer of a session. A task starts suspended; resume()
// runs it on the network thread, suspend() pauses it (a later resume asks only for the
// missing bytes of a document a strong validator proves the same, else for the whole body
// again, which a data task that handed bytes on cannot take: it fails). Each resume and suspend that changes the state posts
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
        // On the network thread: whether body bytes are handed on through didReceiveData.
        // A data task that handed bytes on cannot start its body again for a changed
        // document; one that did not may.
        std::function<bool()> observesData;
        std::function<void(qint64 sent, qint64 totalSent, qint64 totalExpected)> didSendBodyData;
        std::function<void(qint64 written, qint64 totalWritten, qint64 totalExpected)> didWriteData;
        // Asked at each redirect, on the network thread: whether willPerformRedirection
        // decides it; otherwise it is followed as Qt follows on its own.
        std::function<bool()> decidesRedirects;
        std::function<std::optional<URLRequest>(const HTTPURLResponse &, const URLRequest &)> willPerformRedirection;
        // On the network thread: whether didReceiveChallenge answers challenges; a task that
        // answers its own takes no credential other requests gave, and keeps its own.
        std::function<bool()> decidesChallenges;
        // On the network thread; an authenticator left empty declines the challenge.
        std::function<void(QAuthenticator *, int previousFailureCount)> didReceiveChallenge;
        // Downloads taken up again (after a suspend, or from resume data): the bytes kept
        // from before (0 when the server sent the whole body again) and the whole length
        // expected, once the answer to the range request arrived.
        std::function<void(qint64 fileOffset, qint64 totalExpected)> didResume;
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
    // Downloads: stops the transfer, keeps what arrived, and calls `done` on the main
    // thread with the data that takes it up again (empty when nothing can be taken up);
    // the task then completes with the cancellation error.
    void cancelByProducingResumeData(std::function<void(const QByteArray &resumeData)> done);
    // Downloads not yet resumed: go on from the part `resumeData` names (made by
    // cancelByProducingResumeData) when it is still the very file the client kept there,
    // asking the server for the rest of the same document; otherwise from zero, leaving
    // whatever file the data names as it is.
    void setResumeData(const ResumeData &resumeData);
    // A task not yet resumed ends, later on the main thread, with `error`, sending nothing.
    void failBeforeStart(const platform::Error &error);

    // A fresh stream over the same bytes as `stream` where they can be read again (in-memory
    // data, a file); null otherwise.
    static std::shared_ptr<QIODevice> copiedBodyStream(const std::shared_ptr<QIODevice> &stream);

private:
    class Operation;
    friend class Operation;

    void startOperation();
    // On the first start from resume data: the kept part, open at its end, with the
    // request asking for the rest; null to start from zero.
    std::shared_ptr<QFileDevice> takeUpKeptPart(URLRequest &sent, ResumeValidator &validator);
    void didEnd();
    // On the network thread, at the response: applies the response hook's answer; false
    // when the response was refused.
    bool responseArrived(Operation &operation, const HTTPURLResponse &response);
    std::shared_ptr<QIODevice> newBodyStream();
    // Sends the download events of `operation` to this task.
    void reportDownloadProgress(HTTPRequestOperation &operation);
    // On the network thread, at a response: reports a download taken up again.
    void reportResumed(qint64 fileOffset, const HTTPURLResponse &response);
    Events events() const;

    const quint64 m_identifier;
    Kind m_kind;
    const URLRequest m_originalRequest;
    std::shared_ptr<SecurityPolicy> m_policy;
    mutable QMutex m_mutex;
    State m_state = Suspended;
    Events m_events;
    std::shared_ptr<HTTPRequestOperation> m_operation;
    QString m_temporaryPath;           // always a file the task made, or one proven to be
    bool m_resumable = false;          // the file is in the client's download folder
    bool m_keepsTemporaryFile = false; // handed on in resume data
    bool m_resuming = false;           // the next response answers a range request
    std::optional<ResumeData> m_resumeData; // before the first start
    QAtomicInt m_handedOnData = 0;     // a data task gave body bytes to its owner
    platform::Error m_error;
};

} // namespace http

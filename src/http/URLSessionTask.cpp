#include "http/URLSessionTask.h"

#include "http/DownloadFolder.h"
#include "http/HTTPRequestOperation.h"
#include "http/Networking.h"
#include "http/SecurityPolicy.h"
#include "http/URLError.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace http {

namespace {

// The in-memory body of a data task that also hands each chunk to its owner.
class ForwardingBuffer : public QBuffer {
public:
    explicit ForwardingBuffer(std::function<void(const QByteArray &)> forward) : m_forward(std::move(forward)) {}

protected:
    qint64 writeData(const char *data, qint64 length) override
    {
        const qint64 written = QBuffer::writeData(data, length);
        if (written > 0 && m_forward)
            m_forward(QByteArray(data, int(written)));
        return written;
    }

private:
    std::function<void(const QByteArray &)> m_forward;
};

} // namespace

// The task's operation: it tells the task of the response before the first body byte, and
// asks it for the body again when a redirect needs it.
class URLSessionTask::Operation : public HTTPRequestOperation {
public:
    Operation(URLRequest request, std::weak_ptr<URLSessionTask> task)
        : HTTPRequestOperation(std::move(request)), m_task(std::move(task))
    {
    }

protected:
    void connectionDidReceiveResponse(const HTTPURLResponse &response) override
    {
        HTTPRequestOperation::connectionDidReceiveResponse(response);
        auto task = m_task.lock();
        if (!task || responseSetAside())
            return;
        task->reportResumed(qint64(bytesInOutputStream()), response);
        m_refused = !task->responseArrived(*this, response);
    }
    // The task's owner is asked at each redirect whether it decides it.
    bool wantsRedirectDecisions() const override
    {
        auto task = m_task.lock();
        const auto decides = task ? task->events().decidesRedirects : nullptr;
        return decides && decides();
    }
    std::optional<URLRequest> connectionWillSendRequest(const URLRequest &proposed, const HTTPURLResponse &redirect) override
    {
        auto task = m_task.lock();
        const auto decide = task ? task->events().willPerformRedirection : nullptr;
        return decide ? decide(redirect, proposed) : std::optional<URLRequest>(proposed);
    }
    // A refused response keeps none of its body, and ends with the cancellation error even
    // when the whole body came in with the head, before the transfer could be stopped.
    void connectionDidReceiveData(const QByteArray &data) override
    {
        if (!m_refused)
            HTTPRequestOperation::connectionDidReceiveData(data);
    }
    void connectionDidFinishLoading() override
    {
        if (m_refused)
            connectionDidFail(urlerror::make(urlerror::Cancelled, request().url(), QStringLiteral("cancelled")));
        else
            HTTPRequestOperation::connectionDidFinishLoading();
    }
    bool usesCredentialStorage() const override
    {
        auto task = m_task.lock();
        const auto decides = task ? task->events().decidesChallenges : nullptr;
        return !(decides && decides());
    }
    bool mayStartBodyAgain() const override
    {
        auto task = m_task.lock();
        return !task || task->m_handedOnData.loadAcquire() == 0;
    }
    // Asked only for requests with a streamed body.
    bool providesNewBodyStreams() const override { return true; }
    std::shared_ptr<QIODevice> connectionNeedNewBodyStream() override
    {
        auto task = m_task.lock();
        return task ? task->newBodyStream() : nullptr;
    }

private:
    std::weak_ptr<URLSessionTask> m_task;
    bool m_refused = false; // read and written on the network thread only
};

URLSessionTask::URLSessionTask(quint64 identifier, Kind kind, URLRequest request, std::shared_ptr<SecurityPolicy> policy)
    : m_identifier(identifier), m_kind(kind), m_originalRequest(std::move(request)), m_policy(std::move(policy))
{
}

URLSessionTask::~URLSessionTask() = default;

URLSessionTask::Kind URLSessionTask::kind() const
{
    QMutexLocker locker(&m_mutex);
    return m_kind;
}

URLRequest URLSessionTask::currentRequest() const
{
    QMutexLocker locker(&m_mutex);
    return m_operation ? m_operation->request() : m_originalRequest;
}

HTTPURLResponse URLSessionTask::response() const
{
    QMutexLocker locker(&m_mutex);
    return m_operation ? m_operation->response() : HTTPURLResponse();
}

platform::Error URLSessionTask::error() const
{
    QMutexLocker locker(&m_mutex);
    return m_error;
}

URLSessionTask::State URLSessionTask::state() const
{
    QMutexLocker locker(&m_mutex);
    return m_state;
}

qint64 URLSessionTask::countOfBytesExpectedToSend() const
{
    bool ok = false;
    const qint64 length = m_originalRequest.valueForHTTPHeaderField("Content-Length").toLongLong(&ok);
    if (ok)
        return length;
    if (!m_originalRequest.bodyStream())
        return m_originalRequest.body().size();
    return -1;
}

void URLSessionTask::setEvents(Events events)
{
    QMutexLocker locker(&m_mutex);
    m_events = std::move(events);
}

URLSessionTask::Events URLSessionTask::events() const
{
    QMutexLocker locker(&m_mutex);
    return m_events;
}

void URLSessionTask::resume()
{
    bool start = false;
    {
        QMutexLocker locker(&m_mutex);
        if (m_state != Suspended)
            return;
        m_state = Running;
        start = !m_operation;
    }
    if (start) {
        startOperation();
    } else {
        {
            QMutexLocker locker(&m_mutex);
            m_resuming = m_kind == DownloadTask;
        }
        m_operation->resume();
    }
    platform::NotificationCenter::defaultCenter().post(names::SessionTaskResume, platform::notificationObject(this));
}

void URLSessionTask::suspend()
{
    std::shared_ptr<HTTPRequestOperation> operation;
    {
        QMutexLocker locker(&m_mutex);
        if (m_state != Running)
            return;
        m_state = Suspended;
        operation = m_operation;
    }
    if (operation)
        operation->pause();
    platform::NotificationCenter::defaultCenter().post(names::SessionTaskSuspend, platform::notificationObject(this));
}

void URLSessionTask::cancel()
{
    std::shared_ptr<HTTPRequestOperation> operation;
    {
        QMutexLocker locker(&m_mutex);
        if (m_state == Completed || m_state == Canceling)
            return;
        m_state = Canceling;
        operation = m_operation;
    }
    if (operation && !operation->isPaused()) {
        operation->cancel();
        return;
    }
    // Never started, or paused with no transfer to stop: ends here. A paused operation never
    // runs its completion, which holds this task: it is let go, or the two would hold each
    // other for ever.
    if (operation)
        operation->setCompletionBlock(nullptr);
    {
        QMutexLocker locker(&m_mutex);
        m_error = urlerror::make(urlerror::Cancelled, m_originalRequest.url(), QStringLiteral("cancelled"));
    }
    auto self = shared_from_this();
    platform::runOnMainThreadLater([self] { self->didEnd(); });
}

std::shared_ptr<QFileDevice> URLSessionTask::takeUpKeptPart(URLRequest &sent, ResumeValidator &validator)
{
    std::optional<ResumeData> data;
    {
        QMutexLocker locker(&m_mutex);
        data.swap(m_resumeData);
    }
    if (!data)
        return nullptr;
    // Only the very file the client made and recorded is written to; a file of another
    // name, or one made under that name since, is left as it is.
    std::shared_ptr<QFile> kept = DownloadFolder::openKept(data->fileName, data->file);
    if (!kept)
        return nullptr;
    m_temporaryPath = QDir(DownloadFolder::path()).filePath(data->fileName);
    m_resumable = true;
    if (data->offset > 0 && !data->validator.isNull() && kept->resize(data->offset) && kept->seek(data->offset)) {
        validator = data->validator;
        sent.setValue(validator.ifRangeValue(), "If-Range");
        sent.setValue(QByteArray("bytes=") + QByteArray::number(data->offset) + '-', "Range");
        QMutexLocker locker(&m_mutex);
        m_resuming = true;
        return kept;
    }
    // Nothing proves the document the same: the whole body again, into the same file.
    if (kept->resize(0) && kept->seek(0))
        return kept;
    QFile::remove(m_temporaryPath);
    m_temporaryPath.clear();
    m_resumable = false;
    return nullptr;
}

void URLSessionTask::startOperation()
{
    URLRequest sent = m_originalRequest;
    ResumeValidator validator;
    std::shared_ptr<QFileDevice> partial;
    if (m_kind == DownloadTask)
        partial = takeUpKeptPart(sent, validator);
    auto operation = std::make_shared<Operation>(sent, weak_from_this());
    operation->setSecurityPolicy(m_policy);
    operation->setResumeValidator(validator);
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    if (m_kind == DownloadTask) {
        if (partial) {
            operation->setOutputStream(partial);
        } else {
            auto file = DownloadFolder::createFile(&m_resumable);
            if (file->isOpen())
                m_temporaryPath = file->fileName();
            operation->setOutputStream(file);
        }
        reportDownloadProgress(*operation);
    } else {
        operation->setOutputStream(std::make_shared<ForwardingBuffer>([weak](const QByteArray &chunk) {
            auto self = weak.lock();
            const auto observes = self ? self->events().observesData : nullptr;
            if (!observes || !observes())
                return;
            self->m_handedOnData.storeRelease(1);
            platform::runOnMainThreadLater([weak, chunk] {
                if (auto self = weak.lock(); self && self->m_events.didReceiveData)
                    self->m_events.didReceiveData(chunk);
            });
        }));
    }
    operation->setUploadProgressBlock([weak](qint64 sent, qint64 total, qint64 expected) {
        if (auto self = weak.lock(); self && self->m_events.didSendBodyData)
            self->m_events.didSendBodyData(sent, total, expected);
    });
    // Redirects are put to the task's owner by the operation itself, at each one; so is
    // every challenge, which its owner may leave unanswered.
    operation->setWillSendRequestForAuthenticationChallengeBlock([weak](QAuthenticator *authenticator, int failures) {
        auto self = weak.lock();
        const auto answer = self ? self->events().didReceiveChallenge : nullptr;
        if (answer)
            answer(authenticator, failures);
    });
    // The task holds itself through its operation's completion until it ended.
    auto self = shared_from_this();
    operation->setCompletionBlock([self] { self->didEnd(); });
    {
        QMutexLocker locker(&m_mutex);
        m_operation = operation;
    }
    operation->start();
}

void URLSessionTask::reportDownloadProgress(HTTPRequestOperation &operation)
{
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    operation.setDownloadProgressBlock([weak](qint64 bytes, qint64 total, qint64 expected) {
        if (auto self = weak.lock(); self && self->m_events.didWriteData)
            self->m_events.didWriteData(bytes, total, expected);
    });
}

void URLSessionTask::reportResumed(qint64 fileOffset, const HTTPURLResponse &response)
{
    {
        QMutexLocker locker(&m_mutex);
        if (!m_resuming)
            return;
        m_resuming = false;
    }
    const qint64 length = response.expectedContentLength();
    const qint64 expected = length < 0 ? -1 : fileOffset + length;
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    platform::runOnMainThreadLater([weak, fileOffset, expected] {
        auto self = weak.lock();
        const auto report = self ? self->events().didResume : nullptr;
        if (report)
            report(fileOffset, expected);
    });
}

void URLSessionTask::cancelByProducingResumeData(std::function<void(const QByteArray &)> done)
{
    std::shared_ptr<HTTPRequestOperation> operation;
    QByteArray data;
    {
        QMutexLocker locker(&m_mutex);
        operation = m_kind == DownloadTask && m_state != Completed && m_state != Canceling ? m_operation : nullptr;
    }
    if (operation) {
        // A pause stops every write to the file; what it holds then is the kept part.
        operation->pause();
        qint64 offset = -1;
        if (auto file = operation->outputStream()) {
            if (file->isOpen() && !file->isSequential())
                offset = file->pos();
            file->close();
        }
        const auto identity = m_resumable ? DownloadFolder::identity(m_temporaryPath) : std::nullopt;
        if (identity && offset >= 0 && offset <= identity->size) {
            ResumeData resume;
            resume.request = m_originalRequest;
            resume.fileName = QFileInfo(m_temporaryPath).fileName();
            resume.file = *identity;
            resume.offset = offset;
            resume.validator = ResumeValidator::fromResponse(operation->response());
            data = resume.encode();
            QMutexLocker locker(&m_mutex);
            m_keepsTemporaryFile = true;
        }
    }
    cancel();
    platform::runOnMainThreadLater([done = std::move(done), data] {
        if (done)
            done(data);
    });
}

void URLSessionTask::setResumeData(const ResumeData &resumeData)
{
    QMutexLocker locker(&m_mutex);
    if (m_operation || m_kind != DownloadTask)
        return;
    m_resumeData = resumeData;
}

void URLSessionTask::failBeforeStart(const platform::Error &error)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_state != Suspended || m_operation)
            return;
        m_state = Canceling;
        m_error = error;
    }
    auto self = shared_from_this();
    platform::runOnMainThreadLater([self] { self->didEnd(); });
}

bool URLSessionTask::responseArrived(Operation &operation, const HTTPURLResponse &response)
{
    std::function<ResponseDisposition(const HTTPURLResponse &)> decide;
    {
        QMutexLocker locker(&m_mutex);
        if (m_kind != DataTask)
            return true;
        decide = m_events.didReceiveResponse;
    }
    if (!decide)
        return true;
    switch (decide(response)) {
    case ResponseDisposition::Allow:
        return true;
    case ResponseDisposition::Cancel:
        cancel();
        return false;
    case ResponseDisposition::BecomeDownload:
        break;
    }
    // No body byte has been stored yet: from here on the body goes to a file, as a
    // download's does, and the task reports as a download task.
    bool resumable = false;
    auto file = DownloadFolder::createFile(&resumable);
    if (!file->isOpen()) {
        {
            QMutexLocker locker(&m_mutex);
            m_error = platform::Error(prefixed("error.file"), -1,
                                      {{platform::Error::LocalizedDescriptionKey,
                                        networkingText("The download could not be stored.")},
                                       {platform::Error::LocalizedFailureReasonKey, file->errorString()}});
        }
        cancel();
        return false;
    }
    {
        QMutexLocker locker(&m_mutex);
        m_temporaryPath = file->fileName();
        m_resumable = resumable;
        m_kind = DownloadTask;
    }
    operation.setOutputStream(file);
    reportDownloadProgress(operation);
    std::weak_ptr<URLSessionTask> weak = weak_from_this();
    platform::runOnMainThreadLater([weak] {
        if (auto self = weak.lock(); self && self->m_events.didBecomeDownload)
            self->m_events.didBecomeDownload();
    });
    return true;
}

std::shared_ptr<QIODevice> URLSessionTask::newBodyStream()
{
    std::function<std::shared_ptr<QIODevice>()> hook;
    {
        QMutexLocker locker(&m_mutex);
        hook = m_events.needNewBodyStream;
    }
    return hook ? hook() : copiedBodyStream(m_originalRequest.bodyStream());
}

std::shared_ptr<QIODevice> URLSessionTask::copiedBodyStream(const std::shared_ptr<QIODevice> &stream)
{
    if (auto *buffer = dynamic_cast<QBuffer *>(stream.get())) {
        auto copy = std::make_shared<QBuffer>();
        copy->setData(buffer->data());
        return copy;
    }
    if (auto *file = dynamic_cast<QFile *>(stream.get()); file && !file->fileName().isEmpty())
        return std::make_shared<QFile>(file->fileName());
    return nullptr;
}

void URLSessionTask::didEnd()
{
    Events events;
    std::shared_ptr<HTTPRequestOperation> operation;
    {
        QMutexLocker locker(&m_mutex);
        if (m_state == Completed)
            return;
        m_state = Completed;
        events = m_events;
        operation = m_operation;
        if (operation && m_error.isNull())
            m_error = operation->URLConnectionOperation::error();
    }
    platform::Error error = this->error();
    if (kind() == DownloadTask && !m_temporaryPath.isEmpty()) {
        if (error.isNull() && events.didFinishDownloading)
            error = events.didFinishDownloading(m_temporaryPath);
        if (!m_keepsTemporaryFile)
            QFile::remove(m_temporaryPath); // whatever was not moved away
    }
    {
        QMutexLocker locker(&m_mutex);
        m_error = error;
    }
    if (events.didComplete)
        events.didComplete(operation && kind() != DownloadTask ? operation->responseData() : QByteArray(), error);
    QMutexLocker locker(&m_mutex);
    m_events = {};
}

} // namespace http

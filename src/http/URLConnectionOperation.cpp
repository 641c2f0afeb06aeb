/*
 * Runs one HTTP transfer as an operation: start() hands the work to the network thread, a
 * NetworkConnection feeds the response and body chunks back through the connectionDid calls, and
 * finish() ends it once a result or an error is stored. The body goes into an output stream, an
 * in-memory QBuffer unless another was set. pause() keeps that stream and its bytes, so a resumed
 * transfer can append to them after checking that the server continues the same document. Fields
 * used by several threads are guarded by lock(), progress counts are atomic, and notifications and
 * progress blocks run on the main thread.
 */
#include "http/URLConnectionOperation.h"

#include "http/NetworkConnection.h"
#include "http/NetworkThread.h"
#include "http/Networking.h"
#include "http/SecurityPolicy.h"
#include "http/URLError.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QAuthenticator>
#include <QBuffer>
#include <QFileDevice>
#include <QStringDecoder>

namespace http {

namespace {

// One group for the whole process, used by setCompletionBlock() for operations that were given
// none.
std::shared_ptr<DispatchGroup> sharedCompletionGroup()
{
    static const auto group = std::make_shared<DispatchGroup>();
    return group;
}

// The first byte a 206 answer holds ("Content-Range: bytes 1000-1999/2000"), or -1.
qint64 contentRangeStart(const HTTPURLResponse &response)
{
    const QByteArray range = response.valueForHTTPHeaderField("Content-Range").trimmed();
    if (!range.startsWith("bytes "))
        return -1;
    const QByteArray spec = range.mid(6);
    const int dash = spec.indexOf('-');
    bool ok = false;
    const qint64 start = spec.left(dash).trimmed().toLongLong(&ok);
    return ok && dash > 0 ? start : -1;
}

} // namespace

URLConnectionOperation::URLConnectionOperation(URLRequest request)
    : m_request(std::move(request)), m_securityPolicy(SecurityPolicy::defaultPolicy())
{
}

// A paused operation leaves its stream open for a resume; if it is destroyed instead, the stream
// is closed here.
URLConnectionOperation::~URLConnectionOperation()
{
    if (m_outputStream && m_outputStream->isOpen())
        m_outputStream->close();
}

void URLConnectionOperation::start()
{
    auto self = std::static_pointer_cast<URLConnectionOperation>(shared_from_this());
    bool cancelled = false;
    {
        QMutexLocker locker(&lock());
        cancelled = isCancelled();
        if (!cancelled && (!isReady() || !setState(State::Executing)))
            return;
        // The operation holds itself while it runs, so callers may drop their references;
        // releaseSelf() ends this on pause and on finish.
        m_keepAlive = self;
    }
    // A cancelled operation still finishes on the network thread, with the cancellation
    // error; once the application is quitting nothing is sent and it finishes here.
    if (cancelled) {
        if (!NetworkThread::perform([self] { self->cancelConnection(); }))
            cancelConnection();
    } else if (!NetworkThread::perform([self] { self->operationDidStart(); })) {
        cancelConnection();
    }
}

void URLConnectionOperation::operationDidStart()
{
    {
        // The state is checked again because a cancel or a pause may have come after start()
        // queued this call. The lock has to be recursive: outputStream() and bytesInOutputStream()
        // take it again below.
        QMutexLocker locker(&lock());
        if (!isCancelled() && state() == State::Executing) {
            outputStream();
            if (!m_outputStream->isOpen())
                m_outputStream->open(QIODevice::WriteOnly);
            // Counted after the opening, since a file's position counts only while it is open. A
            // first start with an empty sink gives 0; a resume with 1000 bytes kept gives 1000,
            // the offset the response is then checked against.
            m_restartOffset = bytesInOutputStream();
            m_keptBytes.storeRelease(qint64(m_restartOffset));
            openConnection();
        }
    }
    postOnMain(names::OperationStart);
}

// Called with the lock held. The request is used as it stands now, so headers changed just before
// take effect, and m_connection is set before start() so that the callbacks find it.
void URLConnectionOperation::openConnection()
{
    auto *connection = new NetworkConnection(this, m_request, m_securityPolicy);
    m_connection = connection;
    connection->start();
}

void URLConnectionOperation::postOnMain(const QString &notificationName)
{
    // The reference keeps the operation alive until the notification is delivered. Posting later
    // also means that observers do not run under the lock, which pause() holds when it calls this.
    auto self = shared_from_this();
    platform::runOnMainThreadLater([self, notificationName] {
        platform::NotificationCenter::defaultCenter().post(notificationName, platform::notificationObject(self.get()));
    });
}

void URLConnectionOperation::cancel()
{
    QMutexLocker locker(&lock());
    if (isFinished() || isCancelled())
        return;
    markCancelled();
    // An operation that has not started is only marked: start() sees the mark later and finishes
    // it with the cancellation error.
    if (isExecuting()) {
        auto self = std::static_pointer_cast<URLConnectionOperation>(shared_from_this());
        NetworkThread::perform([self] { self->cancelConnection(); });
    }
}

void URLConnectionOperation::cancelConnection()
{
    const platform::Error error = urlerror::make(urlerror::Cancelled, request().url(), QStringLiteral("cancelled"));
    QPointer<NetworkConnection> connection;
    {
        QMutexLocker locker(&lock());
        // The transfer may have finished while this call was queued; its result then stands.
        if (isFinished())
            return;
        // The pointer is taken out under the lock, and the connection is cancelled after the lock
        // is released.
        connection = m_connection;
        m_connection = nullptr;
    }
    if (connection)
        connection->cancel(NetworkConnection::AbortReason::Silent);
    connectionDidFail(error);
}

void URLConnectionOperation::pause()
{
    QMutexLocker locker(&lock());
    if (isPaused() || isFinished() || isCancelled())
        return;
    if (isExecuting()) {
        auto self = std::static_pointer_cast<URLConnectionOperation>(shared_from_this());
        // The connection is closed later on the network thread, while the state changes at once
        // below. This has to run before the operationDidStart() of a following resume, or it would
        // cancel the new connection.
        NetworkThread::perform([self] { self->operationDidPause(); });
        postOnMain(names::OperationFinish);
    }
    setState(State::Paused);
    // While paused, the operation lives only as long as someone else holds it.
    releaseSelf();
}

// Only the connection goes. The stream stays open with its bytes, which is what
// operationDidStart() measures on a resume.
void URLConnectionOperation::operationDidPause()
{
    QMutexLocker locker(&lock());
    if (m_connection) {
        m_connection->cancel(NetworkConnection::AbortReason::Paused);
        m_connection = nullptr;
    }
}

// The state change is the gate: if setState() refuses Ready, nothing is started. start() then
// moves on to Executing and measures the kept bytes.
void URLConnectionOperation::resume()
{
    if (!setState(State::Ready))
        return;
    start();
}

void URLConnectionOperation::finish()
{
    // Keeps the object alive to the end of this function, whatever the state change sets off.
    auto self = shared_from_this();
    if (!setState(State::Finished))
        return;
    postOnMain(names::OperationFinish);
    QMutexLocker locker(&lock());
    releaseSelf();
}

void URLConnectionOperation::releaseSelf()
{
    // Dropped on the main thread, so the last reference never goes on the network thread
    // in the middle of one of this operation's own calls.
    if (m_keepAlive)
        platform::runOnMainThreadLater([keep = std::move(m_keepAlive)] {});
    m_keepAlive.reset();
}

// A QBuffer counts by its size, open or not; another device counts by its position, if it is open
// and can seek. A sequential sink such as a pipe gives 0, so its next response is taken as a fresh
// body.
quint64 URLConnectionOperation::bytesInOutputStream()
{
    QMutexLocker locker(&lock());
    if (!m_outputStream)
        return 0;
    if (auto *buffer = dynamic_cast<QBuffer *>(m_outputStream.get()))
        return quint64(buffer->data().size());
    if (m_outputStream->isOpen() && !m_outputStream->isSequential())
        return quint64(m_outputStream->pos());
    return 0;
}

// Empties the sink for a body that starts over. Clearing a QBuffer's array does not move its write
// position, so without the seek new bytes would land at the old offset. Sinks that are neither
// buffer nor file cannot be emptied, and the caller then fails the transfer.
bool URLConnectionOperation::restartOutputStream()
{
    if (auto *buffer = dynamic_cast<QBuffer *>(m_outputStream.get())) {
        buffer->buffer().clear();
        buffer->seek(0);
        return true;
    }
    if (auto *file = dynamic_cast<QFileDevice *>(m_outputStream.get()))
        return file->resize(0) && file->seek(0);
    return false;
}

void URLConnectionOperation::setResumeValidator(const ResumeValidator &validator)
{
    QMutexLocker locker(&lock());
    m_resumeValidator = validator;
}

// True once a resumed answer has been turned down, until the next response arrives.
bool URLConnectionOperation::responseSetAside() const
{
    QMutexLocker locker(&lock());
    return m_responseSetAside;
}

// Decides what happens to the kept part. With 1000 bytes kept, a 206 starting at 1000 with a
// matching validator is appended; a 200 empties the sink and its body is stored from the start; a
// 206 starting at 500, or with another validator, empties the sink and the document is requested
// again.
void URLConnectionOperation::connectionDidReceiveResponse(const HTTPURLResponse &response)
{
    QMutexLocker locker(&lock());
    m_response = response;
    m_responseSetAside = false;
    if (m_restartOffset == 0)
        return;
    // A resumed transfer appends only when the server sends exactly the missing part of the
    // same document: the range asked for, under the validator the kept part came with.
    if (response.statusCode() == 206 && contentRangeStart(response) == qint64(m_restartOffset)
        && m_resumeValidator.matches(response))
        return;
    // Any other answer is another document, or the whole one again: the kept part goes.
    m_restartOffset = 0;
    const bool partOfAnother = response.statusCode() == 206;
    const auto stop = [this](const platform::Error &error) {
        m_responseSetAside = true;
        if (m_connection) {
            m_connection->cancel(NetworkConnection::AbortReason::Silent);
            m_connection = nullptr;
        }
        connectionDidFail(error);
    };
    // Asked before the sink is touched, so a refusal leaves the stored bytes as they were.
    if (!mayStartBodyAgain()) {
        stop(urlerror::make(urlerror::CannotResume, m_request.url(),
                            networkingText("The document changed while the transfer was stopped; "
                                           "the part already received cannot be taken up again.")));
        return;
    }
    if (!restartOutputStream()) {
        stop(platform::Error(prefixed("error.stream"), -1,
                             {{platform::Error::LocalizedDescriptionKey,
                               networkingText("The stored part of the body cannot be replaced.")}}));
        return;
    }
    // The stored part is gone, and with it what progress counted of it.
    m_keptBytes.storeRelease(0);
    // A progress report already queued finds 0 here and returns without calling the block, unless
    // new bytes have arrived by then.
    m_unreportedBytes.storeRelease(0);
    m_resumeValidator = {};
    if (!partOfAnother)
        return;
    // A part of another version of the document: asked for again, whole.
    m_responseSetAside = true;
    // The repeated request must not ask for a range again. Its answer passes the early return
    // above, because m_restartOffset is already 0.
    m_request.setValue({}, "Range");
    m_request.setValue({}, "If-Range");
    if (m_connection)
        m_connection->cancel(NetworkConnection::AbortReason::Silent);
    // The rejected partial answer must not show through response() while the new one is awaited.
    m_response = HTTPURLResponse();
    openConnection();
}

void URLConnectionOperation::connectionDidReceiveData(const QByteArray &data)
{
    QMutexLocker locker(&lock());
    // Bytes of a paused connection that were already on their way are dropped: the resumed
    // request asks for everything after what was stored when the pause came.
    if (!isExecuting() || !m_outputStream)
        return;
    // QBuffer resizes its array to the exact length at every write, so each chunk past
    // what was reserved would copy the whole body again: the array grows by doubling
    // instead, and a body longer than its reservation (an unbounded request, a chunked
    // answer) costs what one that fit does.
    if (auto *buffer = dynamic_cast<QBuffer *>(m_outputStream.get())) {
        QByteArray &bytes = buffer->buffer();
        const qint64 needed = buffer->pos() + data.size();
        if (needed > bytes.capacity()) {
            // The announced length is trusted once this much has arrived: never more than
            // twice what came.
            qint64 grown = qint64(bytes.capacity()) * 2;
            // With capacity 1000, 1000 bytes stored and a chunk of 500, needed is 1500 and
            // doubling gives 2000; an announced length of 1800 lowers that to 1800, while one of
            // 1200 is below needed and is ignored.
            if (const qint64 announced = m_response.expectedContentLength(); announced >= needed)
                grown = qMin(grown, announced);
            // An empty array has capacity 0, and doubling that gives nothing, so the first
            // reservation is exactly what is needed.
            bytes.reserve(qMax(needed, grown));
        }
    }
    // A sink that refuses bytes ends the transfer: retrying would spin, and dropping the
    // rest would hand a truncated body to the caller as success.
    const qint64 written = m_outputStream->write(data);
    // Covers both a short write and the -1 of a failed one.
    if (written != data.size()) {
        const QString reason = m_outputStream->errorString();
        if (m_connection) {
            m_connection->cancel(NetworkConnection::AbortReason::Silent);
            m_connection = nullptr;
        }
        connectionDidFail(platform::Error(prefixed("error.stream"), -1,
                                          {{platform::Error::LocalizedDescriptionKey,
                                            reason.isEmpty() ? networkingText("The body could not be stored.") : reason}}));
        return;
    }
    // Progress reaches the main thread as one report for whatever arrived since the last
    // one, so a fast transfer does not queue an event per chunk.
    // The total is the body kept, counted here where bytes are stored and replaced, so
    // a report still on its way when a resume starts the body afresh cannot add stale
    // bytes to it.
    m_keptBytes.fetchAndAddOrdered(data.size());
    m_unreportedBytes.fetchAndAddOrdered(data.size());
    // Only the chunk that turns the flag from 0 to 1 queues a report. Chunks of 100, 200 and 300
    // bytes that arrive before the main thread runs give one call with length 600.
    if (!m_progressPosted.testAndSetOrdered(0, 1))
        return;
    // A resumed answer announces only the missing part; the total counts the kept part too.
    qint64 expected = m_response.expectedContentLength();
    // A negative length means unknown and is passed on as it is. With 1000 bytes kept and 1000
    // announced, the block sees 2000.
    if (expected >= 0)
        expected += qint64(m_restartOffset);
    auto self = std::static_pointer_cast<URLConnectionOperation>(shared_from_this());
    platform::runOnMainThreadLater([self, expected] {
        // The flag is cleared before the count is taken. In the other order, a chunk arriving in
        // between would see the flag still set, queue nothing, and stay unreported until another
        // chunk came. This way the worst case is an extra report that finds 0.
        self->m_progressPosted.storeRelease(0);
        const qint64 length = self->m_unreportedBytes.fetchAndStoreOrdered(0);
        if (length == 0)
            return;
        self->m_totalBytesRead = self->m_keptBytes.loadAcquire();
        ProgressBlock block;
        {
            // The block is copied under the lock and called outside it, so a slow block does not
            // hold up the network thread.
            QMutexLocker locker(&self->lock());
            block = self->m_downloadProgress;
        }
        if (block)
            block(length, self->m_totalBytesRead, expected);
    });
}

// Unlike download progress, upload reports are not merged: each call queues its own event.
void URLConnectionOperation::connectionDidSendBodyData(qint64 bytesWritten, qint64 totalWritten, qint64 totalExpected)
{
    auto self = std::static_pointer_cast<URLConnectionOperation>(shared_from_this());
    platform::runOnMainThreadLater([self, bytesWritten, totalWritten, totalExpected] {
        ProgressBlock block;
        {
            QMutexLocker locker(&self->lock());
            block = self->m_uploadProgress;
        }
        if (block)
            block(bytesWritten, totalWritten, totalExpected);
    });
}

void URLConnectionOperation::connectionDidFinishLoading()
{
    {
        QMutexLocker locker(&lock());
        // Only an in-memory body becomes responseData(); a body written to another sink stays
        // there and responseData() is not set.
        if (auto *buffer = dynamic_cast<QBuffer *>(m_outputStream.get())) {
            m_responseData = buffer->data();
            // An empty body has to differ from no body: closeOutputStream() and responseString()
            // both test for null.
            if (m_responseData.isNull())
                m_responseData = QByteArray("");
        }
        closeOutputStream();
        m_connection = nullptr;
    }
    // Called after the results are stored, so whoever sees the finished state can read them.
    finish();
}

// Cancellation, sink errors and refused resumes end here too. responseData() is not filled, so a
// partial in-memory body stays in the output stream.
void URLConnectionOperation::connectionDidFail(const platform::Error &error)
{
    {
        QMutexLocker locker(&lock());
        m_error = error;
        closeOutputStream();
        m_connection = nullptr;
    }
    finish();
}

void URLConnectionOperation::closeOutputStream()
{
    if (!m_outputStream)
        return;
    m_outputStream->close();
    // The body now lives in m_responseData, so the buffer is let go. A file sink is closed but can
    // still be reached through outputStream(). Both callers hold the lock.
    if (!m_responseData.isNull())
        m_outputStream.reset();
}

void URLConnectionOperation::connectionDidReceiveAuthenticationChallenge(QAuthenticator *authenticator, int previousFailureCount)
{
    AuthenticationBlock block;
    URLCredential credential;
    {
        QMutexLocker locker(&lock());
        block = m_authenticationChallenge;
        credential = m_credential;
    }
    // A block decides alone: when one is set, the stored credential is not offered.
    if (block) {
        block(authenticator, previousFailureCount);
        return;
    }
    // A credential that already failed is not offered again: the server's refusal then
    // arrives as the response.
    if (previousFailureCount == 0 && !credential.isNull()) {
        authenticator->setUser(credential.user);
        authenticator->setPassword(credential.password);
    }
}

std::optional<URLRequest> URLConnectionOperation::connectionWillSendRequest(const URLRequest &proposed,
                                                                            const HTTPURLResponse &redirect)
{
    RedirectBlock block;
    {
        QMutexLocker locker(&lock());
        block = m_redirectResponse;
    }
    // Without a block the proposed request is followed unchanged; otherwise the block's answer is
    // handed on as it is, empty or not.
    return block ? block(proposed, redirect) : std::optional<URLRequest>(proposed);
}

bool URLConnectionOperation::wantsRedirectDecisions() const
{
    QMutexLocker locker(&lock());
    return bool(m_redirectResponse);
}

URLRequest URLConnectionOperation::request() const
{
    QMutexLocker locker(&lock());
    return m_request;
}

void URLConnectionOperation::setRequest(const URLRequest &request)
{
    QMutexLocker locker(&lock());
    m_request = request;
}

HTTPURLResponse URLConnectionOperation::response() const
{
    QMutexLocker locker(&lock());
    return m_response;
}

platform::Error URLConnectionOperation::error() const
{
    QMutexLocker locker(&lock());
    return m_error;
}

QByteArray URLConnectionOperation::responseData() const
{
    QMutexLocker locker(&lock());
    return m_responseData;
}

// Worked out on the first call after a response has arrived, then kept. A charset that
// QStringDecoder does not know, or none at all, becomes UTF-8; before a response the result is
// empty.
QString URLConnectionOperation::responseStringEncoding()
{
    QMutexLocker locker(&lock());
    if (m_responseStringEncoding.isEmpty() && !m_response.isNull()) {
        const QString name = m_response.textEncodingName();
        const bool known = !name.isEmpty() && QStringDecoder(name.toLatin1().constData()).isValid();
        m_responseStringEncoding = known ? name : QStringLiteral("UTF-8");
    }
    return m_responseStringEncoding;
}

QString URLConnectionOperation::responseString()
{
    QMutexLocker locker(&lock());
    if (m_responseString.isNull() && !m_response.isNull() && !m_responseData.isNull()) {
        QStringDecoder decoder(responseStringEncoding().toLatin1().constData());
        QString text = decoder.decode(m_responseData);
        // A body that does not decode cleanly leaves the string null, and the next call tries
        // again. An empty body gives an empty string that is not null, so it is decoded once.
        if (!decoder.hasError())
            m_responseString = text.isNull() ? QStringLiteral("") : text;
    }
    return m_responseString;
}

// Updated by the main-thread progress report, so it trails the bytes stored until that report has
// run.
qint64 URLConnectionOperation::totalBytesRead() const { return m_totalBytesRead; }

void URLConnectionOperation::setUploadProgressBlock(ProgressBlock block)
{
    QMutexLocker locker(&lock());
    m_uploadProgress = std::move(block);
}

void URLConnectionOperation::setDownloadProgressBlock(ProgressBlock block)
{
    QMutexLocker locker(&lock());
    m_downloadProgress = std::move(block);
}

void URLConnectionOperation::setWillSendRequestForAuthenticationChallengeBlock(AuthenticationBlock block)
{
    QMutexLocker locker(&lock());
    m_authenticationChallenge = std::move(block);
}

void URLConnectionOperation::setRedirectResponseBlock(RedirectBlock block)
{
    QMutexLocker locker(&lock());
    m_redirectResponse = std::move(block);
}

URLCredential URLConnectionOperation::credential() const
{
    QMutexLocker locker(&lock());
    return m_credential;
}

void URLConnectionOperation::setCredential(const URLCredential &credential)
{
    QMutexLocker locker(&lock());
    m_credential = credential;
}

bool URLConnectionOperation::shouldUseCredentialStorage() const
{
    QMutexLocker locker(&lock());
    return m_shouldUseCredentialStorage;
}

void URLConnectionOperation::setShouldUseCredentialStorage(bool use)
{
    QMutexLocker locker(&lock());
    m_shouldUseCredentialStorage = use;
}

// An authentication block takes precedence over the stored setting, so storage counts as unused
// while one is set.
bool URLConnectionOperation::usesCredentialStorage() const
{
    QMutexLocker locker(&lock());
    return m_shouldUseCredentialStorage && !m_authenticationChallenge;
}

std::shared_ptr<SecurityPolicy> URLConnectionOperation::securityPolicy() const
{
    QMutexLocker locker(&lock());
    return m_securityPolicy;
}

void URLConnectionOperation::setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy)
{
    QMutexLocker locker(&lock());
    // Null selects the default policy rather than no policy.
    m_securityPolicy = policy ? std::move(policy) : SecurityPolicy::defaultPolicy();
}

std::shared_ptr<QIODevice> URLConnectionOperation::inputStream() const
{
    QMutexLocker locker(&lock());
    return m_request.bodyStream();
}

// The stream is kept in the request itself, so a later setRequest() replaces it too.
void URLConnectionOperation::setInputStream(std::shared_ptr<QIODevice> stream)
{
    QMutexLocker locker(&lock());
    m_request.setBodyStream(std::move(stream));
}

// Creates the in-memory sink on first use. After an in-memory transfer has finished, its buffer is
// gone and this returns a new, empty one; the body is in responseData().
std::shared_ptr<QIODevice> URLConnectionOperation::outputStream()
{
    QMutexLocker locker(&lock());
    if (!m_outputStream)
        m_outputStream = std::make_shared<QBuffer>();
    return m_outputStream;
}

void URLConnectionOperation::setOutputStream(std::shared_ptr<QIODevice> stream)
{
    QMutexLocker locker(&lock());
    // Setting the current stream again must not close it, as the code below would. A different
    // stream replaces the old one, which is closed; null brings back the in-memory default on the
    // next use.
    if (stream == m_outputStream)
        return;
    if (m_outputStream)
        m_outputStream->close();
    m_outputStream = std::move(stream);
}

std::shared_ptr<DispatchQueue> URLConnectionOperation::completionQueue() const
{
    QMutexLocker locker(&lock());
    return m_completionQueue;
}

void URLConnectionOperation::setCompletionQueue(std::shared_ptr<DispatchQueue> queue)
{
    QMutexLocker locker(&lock());
    m_completionQueue = std::move(queue);
}

std::shared_ptr<DispatchGroup> URLConnectionOperation::completionGroup() const
{
    QMutexLocker locker(&lock());
    return m_completionGroup;
}

void URLConnectionOperation::setCompletionGroup(std::shared_ptr<DispatchGroup> group)
{
    QMutexLocker locker(&lock());
    m_completionGroup = std::move(group);
}

QVariantMap URLConnectionOperation::userInfo() const
{
    QMutexLocker locker(&lock());
    return m_userInfo;
}

void URLConnectionOperation::setUserInfo(const QVariantMap &info)
{
    QMutexLocker locker(&lock());
    m_userInfo = info;
}

void URLConnectionOperation::setCompletionBlock(std::function<void()> block)
{
    QMutexLocker locker(&lock());
    m_userCompletionBlock = block;
    if (!block) {
        Operation::setCompletionBlock(nullptr);
        return;
    }
    // The operation stores this block, so a strong reference would form a cycle and keep it alive
    // for good.
    std::weak_ptr<Operation> weak = weak_from_this();
    Operation::setCompletionBlock([weak, block = std::move(block)] {
        auto strong = std::static_pointer_cast<URLConnectionOperation>(weak.lock());
        if (!strong)
            return;
        {
            QMutexLocker locker(&strong->lock());
            // completionBlock() returns null from here on, and whatever this copy captured,
            // possibly the operation itself, is let go.
            strong->m_userCompletionBlock = nullptr;
        }
        const auto group = strong->completionGroup() ? strong->completionGroup() : sharedCompletionGroup();
        // The block runs through the group on the completion queue, not inside the state change.
        // The strong reference keeps the operation alive until the block has run.
        group->async(strong->completionQueue(), [strong, block] { block(); });
    });
}

std::function<void()> URLConnectionOperation::completionBlock() const
{
    QMutexLocker locker(&lock());
    return m_userCompletionBlock;
}

} // namespace http

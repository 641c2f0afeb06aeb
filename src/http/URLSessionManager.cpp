/*
 * Creates data, upload and download tasks and pairs each with a delegate that holds its progress,
 * completion handler and download destination. A factory method has makeTask build, register and
 * connect the task, then attaches the delegate. From there the task's events run through the
 * closures of connectTask to the delegate and to the session-wide hooks, and its end runs through
 * taskDidComplete, which drops both from their tables. The two tables are keyed by task identifier
 * and share m_lock. Invalidation is announced once no task is left and no completion is still
 * waiting to be delivered.
 */
#include "http/URLSessionManager.h"

#include "http/JSONResponseSerializer.h"
#include "http/NetworkReachabilityManager.h"
#include "http/Networking.h"
#include "http/ResumeData.h"
#include "http/SecurityPolicy.h"
#include "http/URLError.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>

namespace http {

namespace {

// The counter is shared by all managers in the process, so an identifier from one manager never
// matches a task of another. The first one is 1.
quint64 nextTaskIdentifier()
{
    static QAtomicInteger<quint64> next = 0;
    return ++next;
}

// Used by every manager that has no completion group of its own, so waiting on it covers the
// handlers of all of them.
std::shared_ptr<DispatchGroup> sharedSessionCompletionGroup()
{
    static const auto group = std::make_shared<DispatchGroup>();
    return group;
}

// Moves a finished download to where its owner wants it; a rename where possible, a copy
// across file systems.
platform::Error moveDownload(const QString &from, const QString &to)
{
    // QFile::rename does not overwrite: it fails when something already exists at `to`, and the
    // code below then finds out why.
    if (QFile::rename(from, to))
        return {};
    QString reason;
    // Checked before the copy is tried, so an occupied destination gets its own reason and the
    // existing file stays as it is.
    if (QFileInfo::exists(to))
        reason = networkingText("A file already exists at the destination.");
    else if (QFile::copy(from, to))
        return {};
    else
        reason = QFile(to).errorString();
    return platform::Error(prefixed("error.file"), -1,
                           {{platform::Error::LocalizedDescriptionKey,
                             networkingText("The download could not be moved to %1.").arg(to)},
                            {platform::Error::LocalizedFailureReasonKey, reason}});
}

} // namespace

URLSessionManager::URLSessionManager(const URLSessionConfiguration &configuration)
    : m_configuration(configuration), m_responseSerializer(JSONResponseSerializer::serializer()),
      m_securityPolicy(SecurityPolicy::defaultPolicy())
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // The observers name no particular task, so they also hear of tasks that belong to other
    // managers; taskStateChanged sorts those out.
    center.addObserver(this, names::SessionTaskResume,
                       [this](const platform::Notification &n) { taskStateChanged(n, names::TaskResume); });
    center.addObserver(this, names::SessionTaskSuspend,
                       [this](const platform::Notification &n) { taskStateChanged(n, names::TaskSuspend); });
}

URLSessionManager::~URLSessionManager()
{
    // Every task still running ends with the manager: each handler is called once, with
    // the cancellation error, and the task's own end no longer reaches this manager.
    const auto running = tasks();
    // tasks() returned a list of strong pointers, so the tasks stay alive through this loop and
    // the lock is not held while they are cancelled.
    for (const auto &task : running) {
        const auto delegate = delegateForTask(task.get());
        // The events must be cleared before cancel(): otherwise the cancellation could come back
        // through didComplete into a manager being destroyed, and the handler could be called a
        // second time.
        task->setEvents({});
        task->cancel();
        const CompletionHandler handler = delegate ? delegate->completionHandler : nullptr;
        if (!handler)
            continue;
        const platform::Error error = urlerror::make(urlerror::Cancelled, task->originalRequest().url(), QStringLiteral("cancelled"));
        // The block captures the handler, response and error by value and nothing of the manager,
        // because it may run after the destructor has returned.
        completionGroup()->async(m_completionQueue, [handler, response = task->response(), error] {
            handler(response, QVariant(), error);
        });
    }
}

// The caller gets its own shared pointer, so a serializer in use stays alive when another thread
// sets a new one.
std::shared_ptr<HTTPResponseSerializer> URLSessionManager::responseSerializer() const
{
    QMutexLocker locker(&m_lock);
    return m_responseSerializer;
}

void URLSessionManager::setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer)
{
    QMutexLocker locker(&m_lock);
    // Null selects the plain HTTP serializer, not the JSON one that the constructor installs.
    m_responseSerializer = serializer ? std::move(serializer) : HTTPResponseSerializer::serializer();
}

// Tasks receive the policy when makeTask constructs them, so a change here reaches only tasks
// created afterwards. Null brings back the default policy.
void URLSessionManager::setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy)
{
    m_securityPolicy = policy ? std::move(policy) : SecurityPolicy::defaultPolicy();
}

NetworkReachabilityManager &URLSessionManager::reachabilityManager() const { return NetworkReachabilityManager::sharedManager(); }

std::shared_ptr<DispatchGroup> URLSessionManager::completionGroup() const
{
    return m_completionGroup ? m_completionGroup : sharedSessionCompletionGroup();
}

// Passes a task's own resume or suspend notification on under `postName`, on the main thread, and
// only for tasks whose delegate belongs to this manager.
void URLSessionManager::taskStateChanged(const platform::Notification &notification, const QString &postName)
{
    auto *task = qobject_cast<URLSessionTask *>(notification.objectPointer());
    if (!task)
        return;
    const auto delegate = delegateForTask(task);
    if (!delegate || delegate->manager != this)
        return;
    // The post happens later, when the task may already be gone; the guarded pointer then reads
    // null and nothing is posted.
    QPointer<URLSessionTask> guarded(task);
    platform::runOnMainThreadLater([guarded, postName] {
        if (guarded)
            platform::NotificationCenter::defaultCenter().post(postName, platform::notificationObject(guarded.data()));
    });
}

// Works on a copy, so the caller's request stays unchanged. A header that the request already
// carries wins over the session's header of the same name.
URLRequest URLSessionManager::prepared(const URLRequest &request) const
{
    URLRequest copy = request;
    for (const auto &h : m_configuration.HTTPAdditionalHeaders)
        if (!copy.hasHeader(h.first))
            copy.setValue(h.second, h.first);
    // A time-out equal to the default of 60 s counts as not set. With a session value of 30, such
    // a request gets 30, while one set to 10 keeps 10.
    if (copy.timeoutInterval() == URLRequest::DefaultTimeoutInterval && m_configuration.timeoutIntervalForRequest > 0)
        copy.setTimeoutInterval(m_configuration.timeoutIntervalForRequest);
    return copy;
}

// The table's shared pointer keeps the task alive until taskDidComplete removes it, even when the
// caller drops its own. The delegate is not attached here: each factory method adds it after this
// returns.
std::shared_ptr<URLSessionTask> URLSessionManager::makeTask(URLSessionTask::Kind kind, const URLRequest &request)
{
    auto task = std::make_shared<URLSessionTask>(nextTaskIdentifier(), kind, prepared(request), m_securityPolicy);
    {
        // The inner scope releases the lock before the steps below, which may lead back into
        // methods that take it.
        QMutexLocker locker(&m_lock);
        m_tasks.insert(task->taskIdentifier(), task);
    }
    // Connected before a possible failure is set below, so that the task's end has a didComplete
    // to reach.
    connectTask(task);
    // An invalidated session runs nothing more: the task ends at once, cancelled.
    if (m_invalidating)
        task->failBeforeStart(urlerror::make(urlerror::Cancelled, request.url(), QStringLiteral("cancelled")));
    return task;
}

void URLSessionManager::connectTask(const std::shared_ptr<URLSessionTask> &task)
{
    // Every hook is read as its event happens, so one set later still applies.
    QPointer<URLSessionManager> self(this);
    // The task holds these closures, so a shared pointer to it inside them would keep it alive for
    // ever. The manager may be destroyed before the task; `self` then reads null.
    std::weak_ptr<URLSessionTask> weak = task;
    URLSessionTask::Events events;
    events.didReceiveData = [self, weak](const QByteArray &data) {
        auto task = weak.lock();
        if (!self || !task)
            return;
        if (const auto hook = self->hook(self->m_dataTaskDidReceiveData))
            hook(task, data);
    };
    // Tells the task whether anyone listens for data: true only while the manager exists and the
    // hook is set.
    events.observesData = [self] { return self && bool(self->hook(self->m_dataTaskDidReceiveData)); };
    events.didSendBodyData = [self, weak](qint64 sent, qint64 total, qint64 expected) {
        auto task = weak.lock();
        if (!self || !task)
            return;
        // The event's `total` is the number of bytes sent so far, and it goes in as the completed
        // count: total 300 with expected 1000 shows 300 of 1000. When the expected length is not
        // positive, the task's own count stands in for it.
        self->updateProgress(task.get(), expected > 0 ? expected : task->countOfBytesExpectedToSend(), total);
        if (const auto hook = self->hook(self->m_taskDidSendBodyData))
            hook(task, sent, total, expected);
    };
    events.didWriteData = [self, weak](qint64 written, qint64 total, qint64 expected) {
        auto task = weak.lock();
        if (!self || !task)
            return;
        self->updateProgress(task.get(), expected, total);
        if (const auto hook = self->hook(self->m_downloadTaskDidWriteData))
            hook(task, written, total, expected);
    };
    events.didResume = [self, weak](qint64 offset, qint64 expected) {
        auto task = weak.lock();
        if (!self || !task)
            return;
        // Progress starts at the kept part: a download resumed at byte 400 of 1000 shows 400 of
        // 1000 before new data arrives.
        self->updateProgress(task.get(), expected, offset);
        if (const auto hook = self->hook(self->m_downloadTaskDidResume))
            hook(task, offset, expected);
    };
    events.decidesRedirects = [self] { return self && bool(self->hook(self->m_taskWillPerformHTTPRedirection)); };
    events.willPerformRedirection = [self, weak](const HTTPURLResponse &response, const URLRequest &proposed) {
        auto task = weak.lock();
        const auto hook = self ? self->hook(self->m_taskWillPerformHTTPRedirection) : nullptr;
        // With no hook to ask, the redirect is followed exactly as proposed. A hook's answer is
        // returned as it is, including an empty one.
        if (!task || !hook)
            return std::optional<URLRequest>(proposed);
        return hook(task, response, proposed);
    };
    events.decidesChallenges = [self] { return self && bool(self->hook(self->m_taskDidReceiveAuthenticationChallenge)); };
    events.didReceiveChallenge = [self, weak](QAuthenticator *authenticator, int failures) {
        auto task = weak.lock();
        // Without a hook the authenticator is left untouched.
        const auto hook = self ? self->hook(self->m_taskDidReceiveAuthenticationChallenge) : nullptr;
        if (task && hook)
            hook(task, authenticator, failures);
    };
    events.didReceiveResponse = [self, weak](const HTTPURLResponse &response) {
        auto task = weak.lock();
        const auto hook = self ? self->hook(self->m_dataTaskDidReceiveResponse) : nullptr;
        if (!task || !hook)
            return URLSessionTask::ResponseDisposition::Allow;
        return hook(task, response);
    };
    events.didBecomeDownload = [self, weak] {
        auto task = weak.lock();
        const auto hook = self ? self->hook(self->m_dataTaskDidBecomeDownloadTask) : nullptr;
        if (task && hook)
            hook(task);
    };
    events.needNewBodyStream = [self, weak]() -> std::shared_ptr<QIODevice> {
        auto task = weak.lock();
        if (!task)
            return nullptr;
        // The hook's stream is used even when it is null; the copy of the original request's body
        // device is made only when no hook is set.
        if (const auto hook = self ? self->hook(self->m_taskNeedNewBodyStream) : nullptr)
            return hook(task);
        return URLSessionTask::copiedBodyStream(task->originalRequest().bodyStream());
    };
    events.didFinishDownloading = [self, weak](const QString &temporaryPath) -> platform::Error {
        auto task = weak.lock();
        if (!self || !task)
            return {};
        const auto delegate = self->delegateForTask(task.get());
        QString destination;
        // The session-wide hook takes precedence over the task's own destination block. When the
        // hook returns an empty path, the task's block is not asked instead.
        if (const auto hook = self->hook(self->m_downloadTaskDidFinishDownloading))
            destination = hook(task, temporaryPath);
        else if (delegate && delegate->downloadTaskDidFinishDownloading)
            destination = delegate->downloadTaskDidFinishDownloading(task, temporaryPath);
        // Recorded before the move, so the delegate knows the chosen path even when the move then
        // fails.
        if (delegate)
            delegate->downloadFileURL = destination;
        // An empty destination means that nobody wants the file moved; that is not an error.
        if (destination.isEmpty())
            return {};
        const platform::Error error = moveDownload(temporaryPath, destination);
        // A failed move is reported twice: by this notification, and to the task through the
        // returned error.
        if (!error.isNull())
            platform::NotificationCenter::defaultCenter().post(names::DownloadFileManagerError,
                                                               platform::notificationObject(task.get()), error.userInfo);
        return error;
    };
    events.didComplete = [self, weak](const QByteArray &body, const platform::Error &error) {
        auto task = weak.lock();
        if (self && task)
            self->taskDidComplete(task, body, error);
    };
    task->setEvents(std::move(events));
}

// Takes the total first and the completed count second, the reverse of the event arguments. A task
// without a delegate has no progress to update.
void URLSessionManager::updateProgress(const URLSessionTask *task, qint64 total, qint64 completed)
{
    if (auto delegate = delegateForTask(task)) {
        delegate->progress->setTotalUnitCount(total);
        delegate->progress->setCompletedUnitCount(completed);
    }
}

void URLSessionManager::taskDidComplete(const std::shared_ptr<URLSessionTask> &task, const QByteArray &body,
                                        const platform::Error &error)
{
    // Fetched before the tables are cleaned up; this local pointer keeps the delegate alive after
    // removeDelegateForTask below.
    const auto delegate = delegateForTask(task.get());
    {
        QMutexLocker locker(&m_lock);
        // The table's reference goes away here, so the caller has to hold its own shared pointer
        // to the task during this call, as the didComplete closure does.
        m_tasks.remove(task->taskIdentifier());
    }
    if (delegate) {
        // Raised before the delegate starts and lowered on the main thread once it reports
        // delivery. In between the task is gone from the table although its completion is still
        // under way, and this count is what holds back the end of the session.
        ++m_undeliveredCompletions;
        QPointer<URLSessionManager> self(this);
        delegate->didComplete(task, body, error, [self] {
            platform::runOnMainThreadLater([self] {
                if (!self)
                    return;
                --self->m_undeliveredCompletions;
                self->finishInvalidationWhenDone();
            });
        });
        removeDelegateForTask(task.get());
    }
    if (const auto completed = hook(m_taskDidComplete))
        completed(task, error);
    // For a task without a delegate this is the only check that follows its removal, so an
    // invalidated session would otherwise not notice its last task ending.
    finishInvalidationWhenDone();
}

std::shared_ptr<URLSessionTask> URLSessionManager::dataTaskWithRequest(const URLRequest &request, CompletionHandler handler)
{
    auto task = makeTask(URLSessionTask::DataTask, request);
    addDelegateForDataTask(task, std::move(handler));
    return task;
}

// The other two upload methods put their body into the request and end up here, so all uploads get
// their delegate in the same way.
std::shared_ptr<URLSessionTask> URLSessionManager::uploadTaskWithStreamedRequest(const URLRequest &request,
                                                                                std::shared_ptr<Progress> *progress,
                                                                                CompletionHandler handler)
{
    auto task = makeTask(URLSessionTask::UploadTask, request);
    addDelegateForUploadTask(task, progress, std::move(handler));
    return task;
}

std::shared_ptr<URLSessionTask> URLSessionManager::uploadTaskWithRequest(const URLRequest &request, const QString &fromFile,
                                                                        std::shared_ptr<Progress> *progress,
                                                                        CompletionHandler handler)
{
    URLRequest withBody = request;
    // Replaces any body bytes the request had. The file is not opened here, only wrapped as the
    // body device.
    withBody.setBodyStream(std::make_shared<QFile>(fromFile));
    // Announces the file's size as the length unless the caller gave one. This has to happen
    // before the task is made, because makeTask copies the request.
    if (!withBody.hasHeader("Content-Length"))
        withBody.setValue(QByteArray::number(QFileInfo(fromFile).size()), "Content-Length");
    return uploadTaskWithStreamedRequest(withBody, progress, std::move(handler));
}

std::shared_ptr<URLSessionTask> URLSessionManager::uploadTaskWithRequest(const URLRequest &request, const QByteArray &fromData,
                                                                        std::shared_ptr<Progress> *progress,
                                                                        CompletionHandler handler)
{
    URLRequest withBody = request;
    // setBody also drops a body device that the request may carry, so the given data is what
    // remains.
    withBody.setBody(fromData);
    return uploadTaskWithStreamedRequest(withBody, progress, std::move(handler));
}

std::shared_ptr<URLSessionTask> URLSessionManager::downloadTaskWithRequest(const URLRequest &request,
                                                                          std::shared_ptr<Progress> *progress,
                                                                          Destination destination, CompletionHandler handler)
{
    auto task = makeTask(URLSessionTask::DownloadTask, request);
    addDelegateForDownloadTask(task, progress, std::move(destination), std::move(handler));
    return task;
}

std::shared_ptr<URLSessionTask> URLSessionManager::downloadTaskWithResumeData(const QByteArray &resumeData,
                                                                             std::shared_ptr<Progress> *progress,
                                                                             Destination destination, CompletionHandler handler)
{
    // Resume data is input: damaged or out of range, it is refused before anything is sent.
    QString reason;
    const std::optional<ResumeData> data = ResumeData::decode(resumeData, &reason);
    // A task is made even when the data was refused, with an empty request, so the caller gets a
    // task in either case and learns of the refusal through the completion handler.
    auto task = makeTask(URLSessionTask::DownloadTask, data ? data->request : URLRequest());
    // The delegate is attached before the failure is set below, so the handler is in place to
    // receive it.
    addDelegateForDownloadTask(task, progress, std::move(destination), std::move(handler));
    if (data)
        task->setResumeData(*data);
    else
        task->failBeforeStart(urlerror::make(urlerror::ResumeDataRefused, QUrl(),
                                             networkingText("The resume data cannot be used: %1.").arg(reason)));
    return task;
}

void URLSessionManager::addDelegateForDataTask(const std::shared_ptr<URLSessionTask> &task, CompletionHandler handler)
{
    auto delegate = std::make_shared<URLSessionManagerTaskDelegate>();
    delegate->manager = this;
    delegate->completionHandler = std::move(handler);
    setDelegate(delegate, task.get());
}

void URLSessionManager::addDelegateForUploadTask(const std::shared_ptr<URLSessionTask> &task, std::shared_ptr<Progress> *progress,
                                                 CompletionHandler handler)
{
    auto delegate = std::make_shared<URLSessionManagerTaskDelegate>();
    delegate->manager = this;
    delegate->completionHandler = std::move(handler);
    // Sets the expected size at once, so the progress has a total before the first bytes are sent.
    delegate->progress->setTotalUnitCount(task->countOfBytesExpectedToSend());
    // The caller may keep the progress object longer than the task lives. With a weak pointer it
    // does not prolong the task, and pausing or cancelling after the task is gone does nothing.
    std::weak_ptr<URLSessionTask> weak = task;
    delegate->progress->setPausingHandler([weak] {
        if (auto t = weak.lock())
            t->suspend();
    });
    delegate->progress->setCancellationHandler([weak] {
        if (auto t = weak.lock())
            t->cancel();
    });
    if (progress)
        *progress = delegate->progress;
    // Stored last, when the delegate is completely filled in, because from here on any lookup can
    // find it.
    setDelegate(delegate, task.get());
}

void URLSessionManager::addDelegateForDownloadTask(const std::shared_ptr<URLSessionTask> &task, std::shared_ptr<Progress> *progress,
                                                   Destination destination, CompletionHandler handler)
{
    auto delegate = std::make_shared<URLSessionManagerTaskDelegate>();
    delegate->manager = this;
    delegate->completionHandler = std::move(handler);
    // Asked for a path when the file has arrived, and only if no session-wide download hook is
    // set.
    delegate->downloadTaskDidFinishDownloading = std::move(destination);
    if (progress)
        *progress = delegate->progress;
    setDelegate(delegate, task.get());
}

// Returns null for a null task and for one without a delegate, so callers have to check. The
// shared pointer stays usable after the delegate has left the table.
std::shared_ptr<URLSessionManagerTaskDelegate> URLSessionManager::delegateForTask(const URLSessionTask *task) const
{
    if (!task)
        return nullptr;
    QMutexLocker locker(&m_lock);
    return m_delegates.value(task->taskIdentifier());
}

// A null delegate removes the entry, which is how removeDelegateForTask works; a second delegate
// for the same task replaces the first.
void URLSessionManager::setDelegate(std::shared_ptr<URLSessionManagerTaskDelegate> delegate, const URLSessionTask *task)
{
    if (!task)
        return;
    QMutexLocker locker(&m_lock);
    if (delegate)
        m_delegates.insert(task->taskIdentifier(), std::move(delegate));
    else
        m_delegates.remove(task->taskIdentifier());
}

void URLSessionManager::removeDelegateForTask(const URLSessionTask *task)
{
    setDelegate(nullptr, task);
}

void URLSessionManager::removeAllDelegates()
{
    QMutexLocker locker(&m_lock);
    m_delegates.clear();
}

std::shared_ptr<Progress> URLSessionManager::uploadProgressForTask(const URLSessionTask *task) const
{
    const auto delegate = delegateForTask(task);
    return delegate ? delegate->progress : nullptr;
}

// Each delegate has a single progress object that serves either direction, so both lookups give
// the same one.
std::shared_ptr<Progress> URLSessionManager::downloadProgressForTask(const URLSessionTask *task) const
{
    return uploadProgressForTask(task);
}

// Without a kind, all tasks are listed. The result is a separate list of strong pointers, so
// callers can cancel tasks while walking it even though that changes the table.
QList<std::shared_ptr<URLSessionTask>> URLSessionManager::tasksOfKind(std::optional<URLSessionTask::Kind> kind) const
{
    QMutexLocker locker(&m_lock);
    QList<std::shared_ptr<URLSessionTask>> list;
    for (const auto &task : m_tasks)
        if (!kind || task->kind() == *kind)
            list.append(task);
    // Identifiers rise with each new task, so this puts the list in order of creation, whatever
    // order the table has.
    std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a->taskIdentifier() < b->taskIdentifier(); });
    return list;
}

QList<std::shared_ptr<URLSessionTask>> URLSessionManager::tasks() const { return tasksOfKind(std::nullopt); }
QList<std::shared_ptr<URLSessionTask>> URLSessionManager::dataTasks() const { return tasksOfKind(URLSessionTask::DataTask); }
QList<std::shared_ptr<URLSessionTask>> URLSessionManager::uploadTasks() const { return tasksOfKind(URLSessionTask::UploadTask); }
QList<std::shared_ptr<URLSessionTask>> URLSessionManager::downloadTasks() const { return tasksOfKind(URLSessionTask::DownloadTask); }

// The work is queued on the main thread, so the session is not yet invalid when this returns. Only
// the first call counts: one with `cancel` true after one with false cancels nothing.
void URLSessionManager::invalidateSessionCancelingTasks(bool cancel)
{
    QPointer<URLSessionManager> self(this);
    platform::runOnMainThreadLater([self, cancel] {
        if (!self || self->m_invalidating)
            return;
        // Set before the tasks are cancelled, so a completion that arrives from now on can finish
        // the invalidation.
        self->m_invalidating = true;
        // Each cancelled task completes later, through its delegate, as any other.
        if (cancel)
            for (const auto &task : self->tasks())
                task->cancel();
        // A session with no tasks gets no completion to trigger this check, so it is made here as
        // well.
        self->finishInvalidationWhenDone();
    });
}

// Called after every event that could have been the last one, and does nothing until all
// conditions hold: invalidation requested, not yet announced, no completion under way and no task
// in the table. A task that was created but never resumed also holds it back.
void URLSessionManager::finishInvalidationWhenDone()
{
    if (!m_invalidating || m_invalidated || m_undeliveredCompletions > 0)
        return;
    {
        QMutexLocker locker(&m_lock);
        if (!m_tasks.isEmpty())
            return;
    }
    // Set before the hook runs, so that a call coming back in from the hook or from an observer
    // cannot announce the end twice.
    m_invalidated = true;
    if (const auto invalid = hook(m_sessionDidBecomeInvalid))
        invalid({});
    // Delegates go after the hook and before the notification, so the hook can still look them up
    // and the observers cannot.
    removeAllDelegates();
    platform::NotificationCenter::defaultCenter().post(names::SessionInvalidate, platform::notificationObject(this));
}

// The number shown as operationQueue is the count of tasks in the table.
QString URLSessionManager::description() const
{
    return QStringLiteral("<%1: %2, session: %3, operationQueue: %4>")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(m_configuration.identifier.isEmpty() ? QStringLiteral("default") : m_configuration.identifier)
        .arg(tasks().size());
}

// Only the configuration is archived. Tasks, hooks, the serializer and the security policy are
// not, so a decoded manager starts with the constructor's defaults.
QVariantMap URLSessionManager::encode() const
{
    return {{QStringLiteral("sessionConfiguration"), m_configuration.toVariantMap()}};
}

std::unique_ptr<URLSessionManager> URLSessionManager::decode(const QVariantMap &map)
{
    return std::make_unique<URLSessionManager>(
        URLSessionConfiguration::fromVariantMap(map.value(QStringLiteral("sessionConfiguration")).toMap()));
}

// The copy shares nothing with this manager but the configuration values; it has no tasks and no
// hooks.
std::unique_ptr<URLSessionManager> URLSessionManager::clone() const
{
    return std::make_unique<URLSessionManager>(m_configuration);
}

} // namespace http

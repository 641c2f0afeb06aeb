#pragma once

#include "http/DispatchGroup.h"
#include "http/DispatchQueue.h"
#include "http/HTTPResponseSerializer.h"
#include "http/URLSessionConfiguration.h"
#include "http/URLSessionManagerTaskDelegate.h"
#include "http/URLSessionTask.h"
#include "platform/Notification.h"

#include <QHash>
#include <QMutex>
#include <QObject>

namespace http {

class NetworkReachabilityManager;
class SecurityPolicy;

// Makes data, upload and download tasks, keeps a delegate per task that gathers progress
// and parses the body with the response serializer when the task ends, and posts task
// notifications on the main thread. Tasks are returned suspended. The task lists are read
// from the manager's own registry.
class URLSessionManager : public QObject {
    Q_OBJECT
public:
    using CompletionHandler = URLSessionManagerTaskDelegate::CompletionHandler;
    using Destination = URLSessionManagerTaskDelegate::Destination;

    explicit URLSessionManager(const URLSessionConfiguration &configuration = URLSessionConfiguration::defaultSessionConfiguration());
    ~URLSessionManager() override;

    URLSessionConfiguration sessionConfiguration() const { return m_configuration; }
    std::shared_ptr<HTTPResponseSerializer> responseSerializer() const;
    void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer);
    std::shared_ptr<SecurityPolicy> securityPolicy() const { return m_securityPolicy; }
    void setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy);
    NetworkReachabilityManager &reachabilityManager() const;
    std::shared_ptr<DispatchQueue> completionQueue() const { return m_completionQueue; }
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue) { m_completionQueue = std::move(queue); }
    std::shared_ptr<DispatchGroup> completionGroup() const;
    void setCompletionGroup(std::shared_ptr<DispatchGroup> group) { m_completionGroup = std::move(group); }

    std::shared_ptr<URLSessionTask> dataTaskWithRequest(const URLRequest &request, CompletionHandler handler);
    std::shared_ptr<URLSessionTask> uploadTaskWithRequest(const URLRequest &request, const QString &fromFile,
                                                          std::shared_ptr<Progress> *progress, CompletionHandler handler);
    std::shared_ptr<URLSessionTask> uploadTaskWithRequest(const URLRequest &request, const QByteArray &fromData,
                                                          std::shared_ptr<Progress> *progress, CompletionHandler handler);
    std::shared_ptr<URLSessionTask> uploadTaskWithStreamedRequest(const URLRequest &request,
                                                                  std::shared_ptr<Progress> *progress, CompletionHandler handler);
    std::shared_ptr<URLSessionTask> downloadTaskWithRequest(const URLRequest &request, std::shared_ptr<Progress> *progress,
                                                            Destination destination, CompletionHandler handler);
    // A download that goes on from where the one that made `resumeData` stopped
    // (URLSessionTask::cancelByProducingResumeData), asking the server only for the rest of
    // the same document. Resume data that is damaged or names values out of range makes a
    // task that ends at once with an error, sending nothing.
    std::shared_ptr<URLSessionTask> downloadTaskWithResumeData(const QByteArray &resumeData, std::shared_ptr<Progress> *progress,
                                                               Destination destination, CompletionHandler handler);

    // A new task delegate for `task` that calls `handler` when it completes, stored under the
    // task's identifier in place of any earlier one. Uploads measure their progress against
    // the body's length and pause or cancel the task from it; downloads move their file
    // where `destination` says.
    void addDelegateForDataTask(const std::shared_ptr<URLSessionTask> &task, CompletionHandler handler);
    void addDelegateForUploadTask(const std::shared_ptr<URLSessionTask> &task, std::shared_ptr<Progress> *progress,
                                  CompletionHandler handler);
    void addDelegateForDownloadTask(const std::shared_ptr<URLSessionTask> &task, std::shared_ptr<Progress> *progress,
                                    Destination destination, CompletionHandler handler);

    std::shared_ptr<URLSessionManagerTaskDelegate> delegateForTask(const URLSessionTask *task) const;
    void setDelegate(std::shared_ptr<URLSessionManagerTaskDelegate> delegate, const URLSessionTask *task);
    void removeDelegateForTask(const URLSessionTask *task);
    void removeAllDelegates();
    std::shared_ptr<Progress> uploadProgressForTask(const URLSessionTask *task) const;
    std::shared_ptr<Progress> downloadProgressForTask(const URLSessionTask *task) const;

    QList<std::shared_ptr<URLSessionTask>> tasks() const;
    QList<std::shared_ptr<URLSessionTask>> dataTasks() const;
    QList<std::shared_ptr<URLSessionTask>> uploadTasks() const;
    QList<std::shared_ptr<URLSessionTask>> downloadTasks() const;

    // On the main thread, later: cancels every task (or lets each run until it completes),
    // calls every completion handler once as its task completes, and once the last one
    // ran, calls the invalidation hook, forgets the task delegates and posts
    // "app.quillmere.networking.session.invalidate".
    void invalidateSessionCancelingTasks(bool cancel);

    // Hooks, read when each event happens: one set after a task was made or resumed takes
    // effect from its next event on.
    void setSessionDidBecomeInvalidBlock(std::function<void(const platform::Error &)> block) { setHook(m_sessionDidBecomeInvalid, std::move(block)); }
    // Without it every redirect is followed as Qt follows on its own.
    void setTaskWillPerformHTTPRedirectionBlock(std::function<std::optional<URLRequest>(const std::shared_ptr<URLSessionTask> &, const HTTPURLResponse &, const URLRequest &)> block) { setHook(m_taskWillPerformHTTPRedirection, std::move(block)); }
    void setTaskDidReceiveAuthenticationChallengeBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, QAuthenticator *, int)> block) { setHook(m_taskDidReceiveAuthenticationChallenge, std::move(block)); }
    void setTaskDidSendBodyDataBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64, qint64)> block) { setHook(m_taskDidSendBodyData, std::move(block)); }
    void setTaskDidCompleteBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, const platform::Error &)> block) { setHook(m_taskDidComplete, std::move(block)); }
    void setDataTaskDidReceiveDataBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, const QByteArray &)> block) { setHook(m_dataTaskDidReceiveData, std::move(block)); }
    void setDownloadTaskDidFinishDownloadingBlock(Destination block) { setHook(m_downloadTaskDidFinishDownloading, std::move(block)); }
    void setDownloadTaskDidWriteDataBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64, qint64)> block) { setHook(m_downloadTaskDidWriteData, std::move(block)); }
    // A download taken up again, after a suspend or from resume data, once the server
    // answered: the bytes kept from before (0 when it sent the whole body again) and the
    // whole length expected.
    void setDownloadTaskDidResumeBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, qint64 fileOffset, qint64 expectedTotal)> block) { setHook(m_downloadTaskDidResume, std::move(block)); }
    // On the network thread as a data task's response arrives; without it the task goes on.
    void setDataTaskDidReceiveResponseBlock(std::function<URLSessionTask::ResponseDisposition(const std::shared_ptr<URLSessionTask> &, const HTTPURLResponse &)> block) { setHook(m_dataTaskDidReceiveResponse, std::move(block)); }
    // After a data task went on as a download: the same task, same identifier and delegate,
    // now of the download kind, so that the download hooks apply to it.
    void setDataTaskDidBecomeDownloadTaskBlock(std::function<void(const std::shared_ptr<URLSessionTask> &)> block) { setHook(m_dataTaskDidBecomeDownloadTask, std::move(block)); }
    // On the network thread when a 307 or 308 redirect needs a streamed body again; without
    // it a body of in-memory data or a file is read again, and any other fails the task
    // (the body cannot be sent again).
    void setTaskNeedNewBodyStreamBlock(std::function<std::shared_ptr<QIODevice>(const std::shared_ptr<URLSessionTask> &)> block) { setHook(m_taskNeedNewBodyStream, std::move(block)); }

    QString description() const;
    QVariantMap encode() const;
    // A manager with the session configuration of an archive made by encode().
    static std::unique_ptr<URLSessionManager> decode(const QVariantMap &map);
    // A new manager with the same session configuration; nothing else is copied.
    virtual std::unique_ptr<URLSessionManager> clone() const;

protected:
    // A new task of this session, suspended, known to the task lists, with no delegate yet.
    std::shared_ptr<URLSessionTask> makeTask(URLSessionTask::Kind kind, const URLRequest &request);

private:
    URLRequest prepared(const URLRequest &request) const;
    void connectTask(const std::shared_ptr<URLSessionTask> &task);
    // The task delegate's progress, when the task has a delegate.
    void updateProgress(const URLSessionTask *task, qint64 total, qint64 completed);
    void taskDidComplete(const std::shared_ptr<URLSessionTask> &task, const QByteArray &body, const platform::Error &error);
    // Ends an invalidation once no task is left and every completion handler ran.
    void finishInvalidationWhenDone();
    QList<std::shared_ptr<URLSessionTask>> tasksOfKind(std::optional<URLSessionTask::Kind> kind) const;
    void taskStateChanged(const platform::Notification &notification, const QString &postName);
    template <typename Hook> void setHook(Hook &hook, Hook block)
    {
        QMutexLocker locker(&m_lock);
        hook = std::move(block);
    }
    template <typename Hook> Hook hook(const Hook &member) const
    {
        QMutexLocker locker(&m_lock);
        return member;
    }

    URLSessionConfiguration m_configuration;
    std::shared_ptr<HTTPResponseSerializer> m_responseSerializer;
    std::shared_ptr<SecurityPolicy> m_securityPolicy;
    std::shared_ptr<DispatchQueue> m_completionQueue;
    std::shared_ptr<DispatchGroup> m_completionGroup;

    mutable QMutex m_lock; // guards the registry and the hooks, never held while calling out
    QHash<quint64, std::shared_ptr<URLSessionTask>> m_tasks;
    QHash<quint64, std::shared_ptr<URLSessionManagerTaskDelegate>> m_delegates;
    // Main thread only.
    bool m_invalidating = false;
    bool m_invalidated = false;
    int m_undeliveredCompletions = 0;

    std::function<void(const platform::Error &)> m_sessionDidBecomeInvalid;
    std::function<std::optional<URLRequest>(const std::shared_ptr<URLSessionTask> &, const HTTPURLResponse &, const URLRequest &)> m_taskWillPerformHTTPRedirection;
    std::function<void(const std::shared_ptr<URLSessionTask> &, QAuthenticator *, int)> m_taskDidReceiveAuthenticationChallenge;
    std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64, qint64)> m_taskDidSendBodyData;
    std::function<void(const std::shared_ptr<URLSessionTask> &, const platform::Error &)> m_taskDidComplete;
    std::function<void(const std::shared_ptr<URLSessionTask> &, const QByteArray &)> m_dataTaskDidReceiveData;
    Destination m_downloadTaskDidFinishDownloading;
    std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64, qint64)> m_downloadTaskDidWriteData;
    std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64)> m_downloadTaskDidResume;
    std::function<URLSessionTask::ResponseDisposition(const std::shared_ptr<URLSessionTask> &, const HTTPURLResponse &)> m_dataTaskDidReceiveResponse;
    std::function<void(const std::shared_ptr<URLSessionTask> &)> m_dataTaskDidBecomeDownloadTask;
    std::function<std::shared_ptr<QIODevice>(const std::shared_ptr<URLSessionTask> &)> m_taskNeedNewBodyStream;
};

} // namespace http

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

    std::shared_ptr<URLSessionManagerTaskDelegate> delegateForTask(const URLSessionTask *task) const;
    std::shared_ptr<Progress> uploadProgressForTask(const URLSessionTask *task) const;
    std::shared_ptr<Progress> downloadProgressForTask(const URLSessionTask *task) const;

    QList<std::shared_ptr<URLSessionTask>> tasks() const;
    QList<std::shared_ptr<URLSessionTask>> dataTasks() const;
    QList<std::shared_ptr<URLSessionTask>> uploadTasks() const;
    QList<std::shared_ptr<URLSessionTask>> downloadTasks() const;

    // On the main thread, later: cancels every task (or lets them finish), forgets their
    // delegates and posts "app.quillmere.networking.session.invalidate".
    void invalidateSessionCancelingTasks(bool cancel);

    // Hooks, read when each event happens.
    void setSessionDidBecomeInvalidBlock(std::function<void(const platform::Error &)> block) { m_sessionDidBecomeInvalid = std::move(block); }
    void setTaskWillPerformHTTPRedirectionBlock(std::function<std::optional<URLRequest>(const std::shared_ptr<URLSessionTask> &, const HTTPURLResponse &, const URLRequest &)> block) { m_taskWillPerformHTTPRedirection = std::move(block); }
    void setTaskDidReceiveAuthenticationChallengeBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, QAuthenticator *, int)> block) { m_taskDidReceiveAuthenticationChallenge = std::move(block); }
    void setTaskDidSendBodyDataBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64, qint64)> block) { m_taskDidSendBodyData = std::move(block); }
    void setTaskDidCompleteBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, const platform::Error &)> block) { m_taskDidComplete = std::move(block); }
    void setDataTaskDidReceiveDataBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, const QByteArray &)> block) { m_dataTaskDidReceiveData = std::move(block); }
    void setDownloadTaskDidFinishDownloadingBlock(Destination block) { m_downloadTaskDidFinishDownloading = std::move(block); }
    void setDownloadTaskDidWriteDataBlock(std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64, qint64)> block) { m_downloadTaskDidWriteData = std::move(block); }
    // On the network thread as a data task's response arrives; without it the task goes on.
    void setDataTaskDidReceiveResponseBlock(std::function<URLSessionTask::ResponseDisposition(const std::shared_ptr<URLSessionTask> &, const HTTPURLResponse &)> block) { m_dataTaskDidReceiveResponse = std::move(block); }
    // After a data task went on as a download: the same task, same identifier and delegate,
    // now of the download kind, so that the download hooks apply to it.
    void setDataTaskDidBecomeDownloadTaskBlock(std::function<void(const std::shared_ptr<URLSessionTask> &)> block) { m_dataTaskDidBecomeDownloadTask = std::move(block); }
    // On the network thread when a 307 or 308 redirect needs a streamed body again; without
    // it a body of in-memory data or a file is read again, any other is not sent again.
    void setTaskNeedNewBodyStreamBlock(std::function<std::shared_ptr<QIODevice>(const std::shared_ptr<URLSessionTask> &)> block) { m_taskNeedNewBodyStream = std::move(block); }

    QString description() const;
    QVariantMap encode() const;
    // A new manager with the same session configuration; nothing else is copied.
    virtual std::unique_ptr<URLSessionManager> clone() const;

protected:
    std::shared_ptr<URLSessionTask> makeTask(URLSessionTask::Kind kind, const URLRequest &request,
                                             std::shared_ptr<URLSessionManagerTaskDelegate> delegate);

private:
    URLRequest prepared(const URLRequest &request) const;
    void connectTask(const std::shared_ptr<URLSessionTask> &task);
    void removeDelegateForTask(const URLSessionTask *task);
    QList<std::shared_ptr<URLSessionTask>> tasksOfKind(std::optional<URLSessionTask::Kind> kind) const;
    void taskStateChanged(const platform::Notification &notification, const QString &postName);

    URLSessionConfiguration m_configuration;
    std::shared_ptr<HTTPResponseSerializer> m_responseSerializer;
    std::shared_ptr<SecurityPolicy> m_securityPolicy;
    std::shared_ptr<DispatchQueue> m_completionQueue;
    std::shared_ptr<DispatchGroup> m_completionGroup;

    mutable QMutex m_lock; // guards the registry only, never held while calling out
    QHash<quint64, std::shared_ptr<URLSessionTask>> m_tasks;
    QHash<quint64, std::shared_ptr<URLSessionManagerTaskDelegate>> m_delegates;

    std::function<void(const platform::Error &)> m_sessionDidBecomeInvalid;
    std::function<std::optional<URLRequest>(const std::shared_ptr<URLSessionTask> &, const HTTPURLResponse &, const URLRequest &)> m_taskWillPerformHTTPRedirection;
    std::function<void(const std::shared_ptr<URLSessionTask> &, QAuthenticator *, int)> m_taskDidReceiveAuthenticationChallenge;
    std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64, qint64)> m_taskDidSendBodyData;
    std::function<void(const std::shared_ptr<URLSessionTask> &, const platform::Error &)> m_taskDidComplete;
    std::function<void(const std::shared_ptr<URLSessionTask> &, const QByteArray &)> m_dataTaskDidReceiveData;
    Destination m_downloadTaskDidFinishDownloading;
    std::function<void(const std::shared_ptr<URLSessionTask> &, qint64, qint64, qint64)> m_downloadTaskDidWriteData;
    std::function<URLSessionTask::ResponseDisposition(const std::shared_ptr<URLSessionTask> &, const HTTPURLResponse &)> m_dataTaskDidReceiveResponse;
    std::function<void(const std::shared_ptr<URLSessionTask> &)> m_dataTaskDidBecomeDownloadTask;
    std::function<std::shared_ptr<QIODevice>(const std::shared_ptr<URLSessionTask> &)> m_taskNeedNewBodyStream;
};

} // namespace http

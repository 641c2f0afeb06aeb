#pragma once

#include "http/HTTPURLResponse.h"
#include "http/Progress.h"
#include "platform/Error.h"

#include <QPointer>
#include <QVariant>
#include <functional>
#include <memory>

namespace http {

class URLSessionManager;
class URLSessionTask;

// What a session manager keeps for one of its tasks: progress, where a download goes, and
// the completion handler, which it calls once the body was parsed.
class URLSessionManagerTaskDelegate {
public:
    using CompletionHandler = std::function<void(const HTTPURLResponse &, const QVariant &responseObject,
                                                 const platform::Error &)>;
    using Destination = std::function<QString(const std::shared_ptr<URLSessionTask> &, const QString &temporaryPath)>;

    QPointer<URLSessionManager> manager;
    std::shared_ptr<Progress> progress = std::make_shared<Progress>();
    QString downloadFileURL;
    Destination downloadTaskDidFinishDownloading;
    CompletionHandler completionHandler;

    // Parses the body (unless the task failed) and calls the handler on the manager's
    // completion queue, then `delivered` there, then posts "app.quillmere.networking.task.complete".
    void didComplete(const std::shared_ptr<URLSessionTask> &task, const QByteArray &body, const platform::Error &error,
                     std::function<void()> delivered = {});
};

} // namespace http

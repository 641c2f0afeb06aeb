#include "http/URLSessionManagerTaskDelegate.h"

#include "http/Networking.h"
#include "http/URLSessionManager.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

#include <QUrl>

namespace http {

namespace {
std::shared_ptr<DispatchQueue> processingQueue()
{
    static const auto queue = DispatchQueue::concurrent(prefixed("networking.session.manager.processing"));
    return queue;
}

void postComplete(const std::shared_ptr<URLSessionTask> &task, const QVariantMap &info)
{
    platform::runOnMainThreadLater([task, info] {
        platform::NotificationCenter::defaultCenter().post(names::TaskComplete, platform::notificationObject(task.get()), info);
    });
}
} // namespace

void URLSessionManagerTaskDelegate::didComplete(const std::shared_ptr<URLSessionTask> &task, const QByteArray &body,
                                                const platform::Error &error, std::function<void()> delivered)
{
    URLSessionManager *owner = manager;
    if (!owner) {
        if (delivered)
            delivered();
        return;
    }
    const auto serializer = owner->responseSerializer();
    const auto queue = owner->completionQueue();
    const auto group = owner->completionGroup();
    const HTTPURLResponse response = task->response();
    const CompletionHandler handler = completionHandler;
    const QString destination = downloadFileURL;

    QVariantMap info{{names::TaskCompleteSerializer, serializer->className()}};
    if (!destination.isEmpty())
        info.insert(names::TaskCompleteAssetPath, QUrl::fromLocalFile(destination));
    else if (!body.isEmpty())
        info.insert(names::TaskCompleteResponseData, body);

    if (!error.isNull()) {
        info.insert(names::TaskCompleteError, QVariant::fromValue(error));
        group->async(queue, [handler, response, error, delivered] {
            if (handler)
                handler(response, QVariant(), error);
            if (delivered)
                delivered();
        });
        postComplete(task, info);
        return;
    }
    processingQueue()->async([task, serializer, body, destination, info, group, queue, handler, response, delivered]() mutable {
        platform::Error serializationError;
        QVariant object = serializer->responseObject(response, body, &serializationError);
        if (!destination.isEmpty())
            object = QUrl::fromLocalFile(destination);
        if (object.isValid())
            info.insert(names::TaskCompleteSerializedResponse, object);
        if (!serializationError.isNull())
            info.insert(names::TaskCompleteError, QVariant::fromValue(serializationError));
        group->async(queue, [handler, response, object, serializationError, delivered] {
            if (handler)
                handler(response, object, serializationError);
            if (delivered)
                delivered();
        });
        postComplete(task, info);
    });
}

} // namespace http

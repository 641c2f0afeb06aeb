/*
 * Runs an HTTP exchange on top of the connection base class and turns the finished answer into a
 * parsed object. The parse is made on demand in responseObject(), which keeps the object and its
 * error under the base class's lock; error() then puts that parse error ahead of the transport's.
 * The completion block drives this order on the processing queue: check for an error, parse, check
 * again, then hand one callback to the completion queue.
 */
#include "http/HTTPRequestOperation.h"

#include "http/Networking.h"

#include <QBuffer>
#include <QFileDevice>

namespace http {

namespace {
std::shared_ptr<DispatchGroup> httpCompletionGroup()
{
    static const auto group = std::make_shared<DispatchGroup>();
    return group;
}
} // namespace

HTTPRequestOperation::HTTPRequestOperation(URLRequest request)
    : URLConnectionOperation(std::move(request)), m_responseSerializer(HTTPResponseSerializer::serializer())
{
}

std::shared_ptr<DispatchQueue> HTTPRequestOperation::processingQueue()
{
    static const auto queue = DispatchQueue::concurrent(names::RequestProcessing);
    return queue;
}

std::shared_ptr<HTTPResponseSerializer> HTTPRequestOperation::responseSerializer() const
{
    QMutexLocker locker(&lock());
    return m_responseSerializer;
}

void HTTPRequestOperation::setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer)
{
    QMutexLocker locker(&lock());
    // A null argument selects the plain serializer, so responseObject() can call through the
    // pointer unchecked. The kept object, flag and error belong to the old serializer and go with
    // it, or error() would go on reporting its failure.
    m_responseSerializer = serializer ? std::move(serializer) : HTTPResponseSerializer::serializer();
    m_responseObject = QVariant();
    m_parsed = false;
    m_responseSerializationError = {};
}

QVariant HTTPRequestOperation::responseObject()
{
    QMutexLocker locker(&lock());
    // The base class's error() is named explicitly, since the override would also count a
    // serialization error. m_parsed, not the object, marks the work as done, so a body that failed
    // to parse is not parsed again at each call.
    if (!m_parsed && isFinished() && URLConnectionOperation::error().isNull()) {
        platform::Error serializationError;
        m_responseObject = m_responseSerializer->responseObject(response(), responseData(), &serializationError);
        m_responseSerializationError = serializationError;
        m_parsed = true;
    }
    return m_responseObject;
}

platform::Error HTTPRequestOperation::responseSerializationError() const
{
    QMutexLocker locker(&lock());
    return m_responseSerializationError;
}

platform::Error HTTPRequestOperation::error() const
{
    QMutexLocker locker(&lock());
    if (!m_responseSerializationError.isNull())
        return m_responseSerializationError;
    return URLConnectionOperation::error();
}

void HTTPRequestOperation::setCompletionBlockWithSuccess(Success success, Failure failure)
{
    // Held weakly: the base class's wrapper holds the operation while the block runs, and
    // an operation that is never started is not kept alive by its own block.
    std::weak_ptr<HTTPRequestOperation> weak = std::static_pointer_cast<HTTPRequestOperation>(shared_from_this());
    setCompletionBlock([weak, success, failure] {
        const auto self = weak.lock();
        if (!self)
            return;
        const auto group = self->completionGroup();
        const auto queue = self->completionQueue();
        // Entered before the hop to the processing queue and left only after the callback is
        // queued, so that a waiter on the group does not see it empty in between.
        if (group)
            group->enter();
        processingQueue()->async([self, success, failure, group, queue] {
            const auto deliverTo = group ? group : httpCompletionGroup();
            platform::Error error = self->error();
            if (error.isNull()) {
                // Parsing may set the serialization error, so error() is read again: a transfer
                // that succeeded with a body that does not parse still ends in failure.
                const QVariant object = self->responseObject();
                error = self->error();
                if (error.isNull()) {
                    if (success)
                        deliverTo->async(queue, [self, success, object] { success(self, object); });
                    if (group)
                        group->leave();
                    return;
                }
            }
            if (failure)
                deliverTo->async(queue, [self, failure, error] { failure(self, error); });
            if (group)
                group->leave();
        });
    });
}

void HTTPRequestOperation::pause()
{
    URLConnectionOperation::pause();
    const quint64 offset = bytesInOutputStream();
    URLRequest resumed = request();
    // Both headers are cleared first, so that values from an earlier pause do not outlast it when
    // no range can be asked for now.
    resumed.setValue({}, "If-Range");
    resumed.setValue({}, "Range");
    // Only the rest of a document proven the same is asked for; without a validator that
    // proves it, the whole body is asked for again and replaces the kept part.
    const ResumeValidator validator = ResumeValidator::fromResponse(response());
    if (offset > 0 && !validator.isNull()) {
        resumed.setValue(validator.ifRangeValue(), "If-Range");
        // With 1000 bytes kept this asks for "bytes=1000-": positions count from 0, so the first
        // missing byte is number 1000.
        resumed.setValue(QByteArray("bytes=") + QByteArray::number(offset) + '-', "Range");
    }
    setResumeValidator(validator);
    setRequest(resumed);
}

QVariantMap HTTPRequestOperation::encode()
{
    QVariantMap map = URLConnectionOperation::encode();
    map.insert(QStringLiteral("responseSerializer"), responseSerializer()->encode());
    return map;
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperation::decode(const QVariantMap &map)
{
    auto operation = std::make_shared<HTTPRequestOperation>(
        URLRequest::fromVariantMap(map.value(QStringLiteral("request")).toMap()));
    operation->decodeState(map);
    operation->setResponseSerializer(HTTPResponseSerializer::decode(map.value(QStringLiteral("responseSerializer")).toMap()));
    return operation;
}

std::shared_ptr<URLConnectionOperation> HTTPRequestOperation::clone() const
{
    auto copy = std::make_shared<HTTPRequestOperation>(request());
    copyInto(*copy);
    // Cloned, so that later changes to one operation's serializer do not reach the other.
    copy->setResponseSerializer(responseSerializer()->clone());
    return copy;
}

} // namespace http

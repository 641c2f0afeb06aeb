/*
 * Turns one call per HTTP method into a running task. The address is resolved against the base
 * URL, the request serializer builds the request, the inherited session manager creates the task,
 * and resumed starts it. Results come back through the handler from splitInto, which calls either
 * success or failure; a request that cannot be built goes through reportFailure instead. The
 * request serializer is held here and is never null, while the response serializer belongs to the
 * base class. Both travel with encode, decode and clone.
 */
#include "http/HTTPSessionManager.h"

#include "http/BaseURL.h"
#include "http/JSONResponseSerializer.h"

namespace http {

// The response serializer is set in the body because the base class owns it. Clone and decode pass
// a stored base URL through normalizedBaseURL again, so normalizing twice must give the same
// address.
HTTPSessionManager::HTTPSessionManager(const QUrl &baseURL, const URLSessionConfiguration &configuration)
    : URLSessionManager(configuration), m_baseURL(normalizedBaseURL(baseURL)),
      m_requestSerializer(HTTPRequestSerializer::serializer())
{
    setResponseSerializer(JSONResponseSerializer::serializer());
}

// Null brings back a default serializer, which lets the other methods use m_requestSerializer
// without a check.
void HTTPSessionManager::setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer)
{
    m_requestSerializer = serializer ? std::move(serializer) : HTTPRequestSerializer::serializer();
}

// Queued instead of called directly, so the failure handler does not run inside the caller's own
// GET or POST. It receives a null task, since none was made, and the lambda copies its values
// because it outlives this call.
void HTTPSessionManager::reportFailure(Failure failure, const platform::Error &error) const
{
    if (failure)
        queueOrMain(completionQueue())->async([failure, error] { failure(nullptr, error); });
}

// The handler must exist before the task it reports, so both share a holder that is filled in
// afterwards. The holder is weak so that the handler does not keep its own task alive.
URLSessionManager::CompletionHandler HTTPSessionManager::splitInto(std::shared_ptr<std::weak_ptr<URLSessionTask>> holder,
                                                                   Success success, Failure failure)
{
    // The holder learns its task once the task exists; the handler runs only after that.
    return [holder, success, failure](const HTTPURLResponse &, const QVariant &object, const platform::Error &error) {
        // Null if the task has already been destroyed, so success and failure handlers must accept
        // a null task.
        const auto task = holder->lock();
        // An error wins over an object: a 500 whose JSON body was parsed goes to failure, and the
        // object is not passed on.
        if (!error.isNull()) {
            if (failure)
                failure(task, error);
        } else if (success) {
            success(task, object);
        }
    };
}

// Leaves the task unstarted, which gives the caller time to store or adjust it and ensures that
// the holder is filled before the handler can run.
std::shared_ptr<URLSessionTask> HTTPSessionManager::dataTaskWithHTTPMethod(const QByteArray &method, const QString &URLString,
                                                                           const QVariant &parameters, Success success,
                                                                           Failure failure)
{
    platform::Error error;
    const auto request = m_requestSerializer->requestWithMethod(method, resolvedURLString(m_baseURL, URLString), parameters, &error);
    if (!request) {
        reportFailure(failure, error);
        return nullptr;
    }
    auto holder = std::make_shared<std::weak_ptr<URLSessionTask>>();
    // The handlers may be moved from here on, because the only other use of `failure` is in the
    // branch that has already returned.
    auto task = dataTaskWithRequest(*request, splitInto(holder, std::move(success), std::move(failure)));
    *holder = task;
    return task;
}

// Lets null through, so the method calls can wrap dataTaskWithHTTPMethod directly; by then the
// failure has been reported.
std::shared_ptr<URLSessionTask> HTTPSessionManager::resumed(std::shared_ptr<URLSessionTask> task)
{
    if (task)
        task->resume();
    return task;
}

std::shared_ptr<URLSessionTask> HTTPSessionManager::GET(const QString &u, const QVariant &p, Success s, Failure f)
{
    return resumed(dataTaskWithHTTPMethod("GET", u, p, std::move(s), std::move(f)));
}

// Adapts a handler that takes only the task, because a HEAD response carries no body to hand over.
std::shared_ptr<URLSessionTask> HTTPSessionManager::HEAD(const QString &u, const QVariant &p,
                                                         std::function<void(const std::shared_ptr<URLSessionTask> &)> s, Failure f)
{
    Success onlyTask;
    // Wrapped only when set. A wrapper around an empty function would itself count as set, pass
    // the test in splitInto and throw when called.
    if (s)
        onlyTask = [s](const std::shared_ptr<URLSessionTask> &task, const QVariant &) { s(task); };
    return resumed(dataTaskWithHTTPMethod("HEAD", u, p, onlyTask, std::move(f)));
}

std::shared_ptr<URLSessionTask> HTTPSessionManager::POST(const QString &u, const QVariant &p, Success s, Failure f)
{
    return resumed(dataTaskWithHTTPMethod("POST", u, p, std::move(s), std::move(f)));
}

// Follows the same steps as dataTaskWithHTTPMethod, but the body comes from the multipart block
// and is sent as a streamed upload. The task is resumed last, once the holder knows it.
std::shared_ptr<URLSessionTask> HTTPSessionManager::POST(const QString &u, const QVariant &p,
                                                         const HTTPRequestSerializer::MultipartBody &body, Success success,
                                                         Failure failure)
{
    platform::Error error;
    const auto request = m_requestSerializer->multipartFormRequestWithMethod("POST", resolvedURLString(m_baseURL, u), p, body, &error);
    if (!request) {
        reportFailure(failure, error);
        return nullptr;
    }
    auto holder = std::make_shared<std::weak_ptr<URLSessionTask>>();
    auto task = uploadTaskWithStreamedRequest(*request, nullptr, splitInto(holder, std::move(success), std::move(failure)));
    *holder = task;
    return resumed(task);
}

std::shared_ptr<URLSessionTask> HTTPSessionManager::PUT(const QString &u, const QVariant &p, Success s, Failure f)
{
    return resumed(dataTaskWithHTTPMethod("PUT", u, p, std::move(s), std::move(f)));
}

std::shared_ptr<URLSessionTask> HTTPSessionManager::PATCH(const QString &u, const QVariant &p, Success s, Failure f)
{
    return resumed(dataTaskWithHTTPMethod("PATCH", u, p, std::move(s), std::move(f)));
}

std::shared_ptr<URLSessionTask> HTTPSessionManager::DELETE(const QString &u, const QVariant &p, Success s, Failure f)
{
    return resumed(dataTaskWithHTTPMethod("DELETE", u, p, std::move(s), std::move(f)));
}

QString HTTPSessionManager::description() const
{
    return QStringLiteral("<%1: %2, baseURL: %3, session: %4, operationQueue: %5>")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(m_baseURL.toString(), sessionConfiguration().identifier.isEmpty() ? QStringLiteral("default")
                                                                               : sessionConfiguration().identifier)
        .arg(tasks().size());
}

// Extends the base class's map. Decode also reads "sessionConfiguration", which is not added here
// and so has to come from that map.
QVariantMap HTTPSessionManager::encode() const
{
    QVariantMap map = URLSessionManager::encode();
    map.insert(QStringLiteral("baseURL"), m_baseURL);
    map.insert(QStringLiteral("requestSerializer"), m_requestSerializer->encode());
    map.insert(QStringLiteral("responseSerializer"), responseSerializer()->encode());
    return map;
}

// The address and configuration go in through the constructor, which also installs default
// serializers. Each is replaced only if its archive can be decoded, so an unknown response
// serializer name leaves the JSON one in place.
std::unique_ptr<HTTPSessionManager> HTTPSessionManager::decode(const QVariantMap &map)
{
    auto manager = std::make_unique<HTTPSessionManager>(
        map.value(QStringLiteral("baseURL")).toUrl(),
        URLSessionConfiguration::fromVariantMap(map.value(QStringLiteral("sessionConfiguration")).toMap()));
    if (auto serializer = HTTPRequestSerializer::decode(map.value(QStringLiteral("requestSerializer")).toMap()))
        manager->setRequestSerializer(serializer);
    if (auto serializer = HTTPResponseSerializer::decode(map.value(QStringLiteral("responseSerializer")).toMap()))
        manager->setResponseSerializer(serializer);
    return manager;
}

// Clones the serializers instead of sharing them, so changing a setting on one manager does not
// alter the other's requests or parsing. Tasks stay with the original.
std::unique_ptr<URLSessionManager> HTTPSessionManager::clone() const
{
    auto copy = std::make_unique<HTTPSessionManager>(m_baseURL, sessionConfiguration());
    copy->setRequestSerializer(m_requestSerializer->clone());
    copy->setResponseSerializer(responseSerializer()->clone());
    return copy;
}

} // namespace http

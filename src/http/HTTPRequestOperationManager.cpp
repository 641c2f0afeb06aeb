/*
 * Builds requests through the request serializer, wraps them in operations that carry the
 * manager's settings, and queues them. Most method calls go through run(), which resolves the
 * address against the base and serializes the parameters, and then enqueue(), which either queues
 * an operation or reports that the request could not be built; the multipart POST builds its own
 * request and joins at enqueue(). Operations take the settings as they stand when made, so a
 * setter called later affects only later ones. encode(), decode() and clone() carry just the base
 * address and the two serializers.
 */
#include "http/HTTPRequestOperationManager.h"

#include "http/BaseURL.h"
#include "http/JSONResponseSerializer.h"
#include "http/NetworkReachabilityManager.h"
#include "http/SecurityPolicy.h"

namespace http {

HTTPRequestOperationManager::HTTPRequestOperationManager(const QUrl &baseURL)
    : m_baseURL(normalizedBaseURL(baseURL)), m_requestSerializer(HTTPRequestSerializer::serializer()),
      m_responseSerializer(JSONResponseSerializer::serializer()), m_securityPolicy(SecurityPolicy::defaultPolicy())
{
}

void HTTPRequestOperationManager::setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer)
{
    m_requestSerializer = serializer ? std::move(serializer) : HTTPRequestSerializer::serializer();
}

void HTTPRequestOperationManager::setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer)
{
    // A null goes to the plain HTTP serializer, not back to the JSON one the constructor chose.
    m_responseSerializer = serializer ? std::move(serializer) : HTTPResponseSerializer::serializer();
}

void HTTPRequestOperationManager::setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy)
{
    m_securityPolicy = policy ? std::move(policy) : SecurityPolicy::defaultPolicy();
}

NetworkReachabilityManager &HTTPRequestOperationManager::reachabilityManager() const
{
    return NetworkReachabilityManager::sharedManager();
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::HTTPRequestOperationWithRequest(const URLRequest &request,
                                                                                                   Success success,
                                                                                                   Failure failure) const
{
    auto operation = std::make_shared<HTTPRequestOperation>(request);
    // The operation gets the manager's own serializer object, not a clone, so a change made inside
    // that object reaches operations already created.
    operation->setResponseSerializer(m_responseSerializer);
    operation->setCredential(m_credential);
    operation->setShouldUseCredentialStorage(m_shouldUseCredentialStorage);
    operation->setSecurityPolicy(m_securityPolicy);
    operation->setCompletionBlockWithSuccess(std::move(success), std::move(failure));
    operation->setCompletionQueue(m_completionQueue);
    operation->setCompletionGroup(m_completionGroup);
    return operation;
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::enqueue(const std::optional<URLRequest> &request,
                                                                           const platform::Error &error, Success success,
                                                                           Failure failure)
{
    // There is no operation to report through, so failure gets a null one and has to cope with
    // that. It is called asynchronously, on the completion queue when one is set.
    if (!request) {
        if (failure)
            queueOrMain(m_completionQueue)->async([failure, error] { failure(nullptr, error); });
        return nullptr;
    }
    // Settings and callbacks are in place before the queue sees the operation, since it may begin
    // running as soon as it is added.
    auto operation = HTTPRequestOperationWithRequest(*request, std::move(success), std::move(failure));
    m_operationQueue.addOperation(operation);
    return operation;
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::run(const QByteArray &method, const QString &URLString,
                                                                       const QVariant &parameters, Success success,
                                                                       Failure failure)
{
    platform::Error error;
    // When the build fails, the result is empty and `error` says why; enqueue() reads `error` only
    // in that case.
    const auto request = m_requestSerializer->requestWithMethod(method, resolvedURLString(m_baseURL, URLString), parameters, &error);
    return enqueue(request, error, std::move(success), std::move(failure));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::GET(const QString &u, const QVariant &p, Success s, Failure f)
{
    return run("GET", u, p, std::move(s), std::move(f));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::HEAD(
    const QString &u, const QVariant &p, std::function<void(const std::shared_ptr<HTTPRequestOperation> &)> s, Failure f)
{
    Success onlyOperation;
    // An empty function stays empty: wrapping it would hide that from the `if (success)` test in
    // the completion block, and the call would then throw std::bad_function_call.
    if (s)
        onlyOperation = [s](const std::shared_ptr<HTTPRequestOperation> &operation, const QVariant &) { s(operation); };
    return run("HEAD", u, p, onlyOperation, std::move(f));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::POST(const QString &u, const QVariant &p, Success s, Failure f)
{
    return run("POST", u, p, std::move(s), std::move(f));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::POST(const QString &u, const QVariant &p,
                                                                        const HTTPRequestSerializer::MultipartBody &body,
                                                                        Success s, Failure f)
{
    platform::Error error;
    // The serializer calls `body` before it returns, on the calling thread, so the callback can
    // use the caller's local state.
    const auto request = m_requestSerializer->multipartFormRequestWithMethod("POST", resolvedURLString(m_baseURL, u), p, body, &error);
    return enqueue(request, error, std::move(s), std::move(f));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::PUT(const QString &u, const QVariant &p, Success s, Failure f)
{
    return run("PUT", u, p, std::move(s), std::move(f));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::PATCH(const QString &u, const QVariant &p, Success s, Failure f)
{
    return run("PATCH", u, p, std::move(s), std::move(f));
}

std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationManager::DELETE(const QString &u, const QVariant &p, Success s, Failure f)
{
    return run("DELETE", u, p, std::move(s), std::move(f));
}

QString HTTPRequestOperationManager::description() const
{
    return QStringLiteral("<HTTPRequestOperationManager: %1, baseURL: %2, operationQueue: %3>")
        .arg(quintptr(this), 0, 16)
        .arg(m_baseURL.toString())
        .arg(m_operationQueue.operationCount());
}

QVariantMap HTTPRequestOperationManager::encode() const
{
    // The credential, security policy, completion queue and group are not stored, and have to be
    // set again after decode().
    return {{QStringLiteral("baseURL"), m_baseURL},
            {QStringLiteral("requestSerializer"), m_requestSerializer->encode()},
            {QStringLiteral("responseSerializer"), m_responseSerializer->encode()}};
}

std::unique_ptr<HTTPRequestOperationManager> HTTPRequestOperationManager::decode(const QVariantMap &map)
{
    auto manager = std::make_unique<HTTPRequestOperationManager>(map.value(QStringLiteral("baseURL")).toUrl());
    if (auto serializer = HTTPRequestSerializer::decode(map.value(QStringLiteral("requestSerializer")).toMap()))
        manager->setRequestSerializer(serializer);
    // Checked here because the setter would turn a null into the plain serializer and so drop the
    // JSON one the constructor made.
    if (auto serializer = HTTPResponseSerializer::decode(map.value(QStringLiteral("responseSerializer")).toMap()))
        manager->setResponseSerializer(serializer);
    return manager;
}

std::unique_ptr<HTTPRequestOperationManager> HTTPRequestOperationManager::clone() const
{
    // The copy starts with an operation queue of its own and the constructor's settings. The
    // serializers are cloned, so that changing a default header in one manager leaves the other
    // alone.
    auto copy = std::make_unique<HTTPRequestOperationManager>(m_baseURL);
    copy->setRequestSerializer(m_requestSerializer->clone());
    copy->setResponseSerializer(m_responseSerializer->clone());
    return copy;
}

} // namespace http

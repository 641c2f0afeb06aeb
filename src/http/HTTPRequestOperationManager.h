/*
 * Declares the front end that turns an address and parameters into a queued HTTP operation. The
 * request serializer builds the request itself, while the other settings held here are handed to
 * each operation as it is created. The method calls return an operation that is already queued;
 * HTTPRequestOperationWithRequest() returns one that the caller must queue. The accessors take no
 * lock, so setters must not run while another thread is making requests.
 */
#pragma once

#include "http/HTTPRequestOperation.h"
#include "http/HTTPRequestSerializer.h"
#include "http/OperationQueue.h"

namespace http {

class NetworkReachabilityManager;

// Makes HTTP request operations from a base address, a request serializer and shared
// settings, and runs them on its own operation queue: one call per HTTP method. A request
// that cannot be built reaches failure (with no operation) and the call answers nothing.
class HTTPRequestOperationManager {
public:
    using Success = HTTPRequestOperation::Success;
    using Failure = HTTPRequestOperation::Failure;

    explicit HTTPRequestOperationManager(const QUrl &baseURL = {});
    static std::unique_ptr<HTTPRequestOperationManager> manager() { return std::make_unique<HTTPRequestOperationManager>(); }

    QUrl baseURL() const { return m_baseURL; }
    // Returns the live object: a default header changed on it shows up in the next request built.
    std::shared_ptr<HTTPRequestSerializer> requestSerializer() const { return m_requestSerializer; }
    void setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer);
    std::shared_ptr<HTTPResponseSerializer> responseSerializer() const { return m_responseSerializer; }
    void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer);
    OperationQueue &operationQueue() { return m_operationQueue; }
    URLCredential credential() const { return m_credential; }
    void setCredential(const URLCredential &credential) { m_credential = credential; }
    // Given to every operation made: whether credentials other operations gave may answer.
    bool shouldUseCredentialStorage() const { return m_shouldUseCredentialStorage; }
    void setShouldUseCredentialStorage(bool use) { m_shouldUseCredentialStorage = use; }
    std::shared_ptr<SecurityPolicy> securityPolicy() const { return m_securityPolicy; }
    void setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy);
    NetworkReachabilityManager &reachabilityManager() const;
    std::shared_ptr<DispatchQueue> completionQueue() const { return m_completionQueue; }
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue) { m_completionQueue = std::move(queue); }
    std::shared_ptr<DispatchGroup> completionGroup() const { return m_completionGroup; }
    void setCompletionGroup(std::shared_ptr<DispatchGroup> group) { m_completionGroup = std::move(group); }

    // Not started.
    std::shared_ptr<HTTPRequestOperation> HTTPRequestOperationWithRequest(const URLRequest &request, Success success,
                                                                          Failure failure) const;

    // GET and its siblings leave it to the serializer whether the parameters go into the address
    // or the body, depending on the method. Either callback may be empty.
    std::shared_ptr<HTTPRequestOperation> GET(const QString &URLString, const QVariant &parameters, Success success, Failure failure);
    std::shared_ptr<HTTPRequestOperation> HEAD(const QString &URLString, const QVariant &parameters,
                                               std::function<void(const std::shared_ptr<HTTPRequestOperation> &)> success,
                                               Failure failure);
    std::shared_ptr<HTTPRequestOperation> POST(const QString &URLString, const QVariant &parameters, Success success, Failure failure);
    // `body` adds its parts after those made from `parameters`, and runs before this call returns.
    std::shared_ptr<HTTPRequestOperation> POST(const QString &URLString, const QVariant &parameters,
                                               const HTTPRequestSerializer::MultipartBody &body, Success success, Failure failure);
    std::shared_ptr<HTTPRequestOperation> PUT(const QString &URLString, const QVariant &parameters, Success success, Failure failure);
    std::shared_ptr<HTTPRequestOperation> PATCH(const QString &URLString, const QVariant &parameters, Success success, Failure failure);
    std::shared_ptr<HTTPRequestOperation> DELETE(const QString &URLString, const QVariant &parameters, Success success, Failure failure);

    QString description() const;
    QVariantMap encode() const;
    // A serializer that cannot be decoded leaves the constructor's default in place.
    static std::unique_ptr<HTTPRequestOperationManager> decode(const QVariantMap &map);
    std::unique_ptr<HTTPRequestOperationManager> clone() const;

private:
    // The shared last step. It takes an empty request as well, so callers can pass on a failed
    // build without testing it.
    std::shared_ptr<HTTPRequestOperation> enqueue(const std::optional<URLRequest> &request, const platform::Error &error,
                                                  Success success, Failure failure);
    std::shared_ptr<HTTPRequestOperation> run(const QByteArray &method, const QString &URLString, const QVariant &parameters,
                                              Success success, Failure failure);

    // Set only by the constructor; decode() and clone() pass it there too.
    QUrl m_baseURL;
    // Neither serializer becomes null, because the setters replace null with a default; run() and
    // encode() rely on that and call through them unchecked.
    std::shared_ptr<HTTPRequestSerializer> m_requestSerializer;
    std::shared_ptr<HTTPResponseSerializer> m_responseSerializer;
    // Held by value, so each manager queues its own operations and clone() carries none over.
    OperationQueue m_operationQueue;
    URLCredential m_credential;
    bool m_shouldUseCredentialStorage = true;
    std::shared_ptr<SecurityPolicy> m_securityPolicy;
    // The queue and the group stay null unless set, and are passed on to operations as they are.
    std::shared_ptr<DispatchQueue> m_completionQueue;
    std::shared_ptr<DispatchGroup> m_completionGroup;
};

} // namespace http

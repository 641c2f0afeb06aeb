#pragma once

#include "http/HTTPRequestSerializer.h"
#include "http/URLSessionManager.h"

namespace http {

// A session manager with a base address and a request serializer: one call per HTTP
// method, each building its request relative to the base address and running it as a
// data task (or a streamed upload for multipart POSTs). A request that cannot be built
// reaches failure, with no task.
class HTTPSessionManager : public URLSessionManager {
    Q_OBJECT
public:
    using Success = std::function<void(const std::shared_ptr<URLSessionTask> &, const QVariant &responseObject)>;
    using Failure = std::function<void(const std::shared_ptr<URLSessionTask> &, const platform::Error &)>;

    explicit HTTPSessionManager(const QUrl &baseURL = {},
                                const URLSessionConfiguration &configuration = URLSessionConfiguration::defaultSessionConfiguration());
    static std::unique_ptr<HTTPSessionManager> manager() { return std::make_unique<HTTPSessionManager>(); }

    QUrl baseURL() const { return m_baseURL; }
    std::shared_ptr<HTTPRequestSerializer> requestSerializer() const { return m_requestSerializer; }
    void setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> serializer);

    // Not started; nothing when the request cannot be built.
    std::shared_ptr<URLSessionTask> dataTaskWithHTTPMethod(const QByteArray &method, const QString &URLString,
                                                           const QVariant &parameters, Success success, Failure failure);
    // Each returns its task running, or nothing when the request cannot be built.
    std::shared_ptr<URLSessionTask> GET(const QString &URLString, const QVariant &parameters, Success success, Failure failure);
    std::shared_ptr<URLSessionTask> HEAD(const QString &URLString, const QVariant &parameters,
                                         std::function<void(const std::shared_ptr<URLSessionTask> &)> success, Failure failure);
    std::shared_ptr<URLSessionTask> POST(const QString &URLString, const QVariant &parameters, Success success, Failure failure);
    std::shared_ptr<URLSessionTask> POST(const QString &URLString, const QVariant &parameters,
                                         const HTTPRequestSerializer::MultipartBody &body, Success success, Failure failure);
    std::shared_ptr<URLSessionTask> PUT(const QString &URLString, const QVariant &parameters, Success success, Failure failure);
    std::shared_ptr<URLSessionTask> PATCH(const QString &URLString, const QVariant &parameters, Success success, Failure failure);
    std::shared_ptr<URLSessionTask> DELETE(const QString &URLString, const QVariant &parameters, Success success, Failure failure);

    QString description() const;
    QVariantMap encode() const;
    static std::unique_ptr<HTTPSessionManager> decode(const QVariantMap &map);
    std::unique_ptr<URLSessionManager> clone() const override;

private:
    static CompletionHandler splitInto(std::shared_ptr<std::weak_ptr<URLSessionTask>> holder, Success success, Failure failure);
    void reportFailure(Failure failure, const platform::Error &error) const;
    std::shared_ptr<URLSessionTask> resumed(std::shared_ptr<URLSessionTask> task);

    QUrl m_baseURL;
    std::shared_ptr<HTTPRequestSerializer> m_requestSerializer;
};

} // namespace http

#pragma once

#include "http/HTTPResponseSerializer.h"
#include "http/URLConnectionOperation.h"

namespace http {

// A URL connection operation for HTTP: its response serializer validates the answer and
// parses the body on the client's parsing pool, and exactly one of success (with the
// parsed object) or failure (with the error) runs once it finished, on the completion
// queue. Pausing records how far the body got, so that resuming asks only for the rest.
class HTTPRequestOperation : public URLConnectionOperation {
    Q_OBJECT
public:
    using Success = std::function<void(const std::shared_ptr<HTTPRequestOperation> &, const QVariant &responseObject)>;
    using Failure = std::function<void(const std::shared_ptr<HTTPRequestOperation> &, const platform::Error &)>;

    explicit HTTPRequestOperation(URLRequest request);

    std::shared_ptr<HTTPResponseSerializer> responseSerializer() const;
    // Replacing the serializer makes the next responseObject() parse again.
    void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> serializer);

    // The parsed body, made on first read once the operation finished without a transport
    // error; invalid before that.
    QVariant responseObject();
    platform::Error responseSerializationError() const;
    // The serializer's error when there is one, else the transport's.
    platform::Error error() const override;

    void setCompletionBlockWithSuccess(Success success, Failure failure);
    // Pauses, and readies the request a resume sends: the rest of the body ("Range" and
    // "If-Range") when the answer had a strong validator, else the whole body again.
    void pause() override;

    QVariantMap encode() override;
    static std::shared_ptr<HTTPRequestOperation> decode(const QVariantMap &map);
    std::shared_ptr<URLConnectionOperation> clone() const override;

    // The pool that parses responses.
    static std::shared_ptr<DispatchQueue> processingQueue();

private:
    std::shared_ptr<HTTPResponseSerializer> m_responseSerializer;
    QVariant m_responseObject;
    bool m_parsed = false;
    platform::Error m_responseSerializationError;
};

} // namespace http

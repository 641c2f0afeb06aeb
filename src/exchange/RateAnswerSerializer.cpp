/*
 * Turns a response into a decoded value through one of two paths, chosen by the factory that made
 * the object: json() lets the base class parse first, body() hands the raw bytes over. Either way
 * an invalid result becomes a decoding error carrying the decoder's reason.
 */
#include "exchange/RateAnswerSerializer.h"

#include "exchange/RateSource.h"

namespace {

// The decoder's reason rides with the error, so that the road can tell it to the user.
platform::Error withReason(platform::Error error, const QString &reason)
{
    error.userInfo.insert(RateSource::ReasonKey, reason);
    return error;
}

} // namespace

std::shared_ptr<RateAnswerSerializer> RateAnswerSerializer::json(Decode decode)
{
    auto serializer = std::make_shared<RateAnswerSerializer>();
    // Any content type: only whether the body is JSON counts.
    serializer->setAcceptableContentTypes(std::nullopt);
    serializer->m_decode = std::move(decode);
    return serializer;
}

std::shared_ptr<RateAnswerSerializer> RateAnswerSerializer::body(QSet<QString> contentTypes, DecodeBody decode)
{
    auto serializer = std::make_shared<RateAnswerSerializer>();
    serializer->setAcceptableContentTypes(std::move(contentTypes));
    serializer->m_decodeBody = std::move(decode);
    return serializer;
}

QVariant RateAnswerSerializer::responseObject(const http::HTTPURLResponse &response, const QByteArray &data,
                                              platform::Error *error) const
{
    // Only body() sets m_decodeBody; without it the JSON path runs and needs m_decode set.
    if (m_decodeBody) {
        return parseValidated(response, data, error, [&](platform::Error *decodingFailure) -> QVariant {
            QString reason;
            const QVariant decoded = m_decodeBody(data, &reason);
            if (!decoded.isValid())
                *decodingFailure = withReason(decodingError(response, data, reason), reason);
            return decoded;
        });
    }
    platform::Error parseError;
    const QVariant parsed = JSONResponseSerializer::responseObject(response, data, &parseError);
    // A failed parse keeps the base class's error, and m_decode is never called with an invalid
    // value.
    if (!parseError.isNull() || !parsed.isValid()) {
        if (error)
            *error = parseError;
        return {};
    }
    QString reason;
    const QVariant decoded = m_decode(parsed, &reason);
    // Success writes a null error, clearing whatever the caller's variable held before.
    if (error)
        *error = decoded.isValid() ? platform::Error() : withReason(decodingError(response, data, reason), reason);
    return decoded;
}

std::shared_ptr<http::HTTPResponseSerializer> RateAnswerSerializer::clone() const
{
    // The copy constructor takes both decoders along, so the clone follows the same path.
    auto copy = std::make_shared<RateAnswerSerializer>(*this);
    return copy;
}

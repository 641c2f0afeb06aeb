/*
 * Answers a response with the first valid object from an ordered list of serializers, and falls
 * back to the base class when none makes one. The list also travels through encode() and
 * decodeFrom(), nested under its own key beside the base class's entries. Instances are filled by
 * the factory function or by decoding.
 */
#include "http/CompoundResponseSerializer.h"

#include "http/URLError.h"

namespace http {

CompoundResponseSerializer::CompoundResponseSerializer() = default;

std::shared_ptr<CompoundResponseSerializer> CompoundResponseSerializer::compoundSerializerWithResponseSerializers(
    const QList<std::shared_ptr<HTTPResponseSerializer>> &serializers)
{
    auto compound = std::make_shared<CompoundResponseSerializer>();
    compound->m_serializers = serializers;
    return compound;
}

QVariant CompoundResponseSerializer::responseObject(const HTTPURLResponse &response, const QByteArray &data,
                                                    platform::Error *error) const
{
    for (const auto &serializer : m_serializers) {
        if (!serializer)
            continue;
        // Each attempt has its own error, so what a declining serializer reported is dropped with
        // the iteration and does not reach the caller.
        platform::Error serializerError;
        const QVariant object = serializer->responseObject(response, data, &serializerError);
        if (object.isValid()) {
            if (error)
                *error = urlerror::chain(serializerError, *error);
            return object;
        }
    }
    return HTTPResponseSerializer::responseObject(response, data, error);
}

QVariantMap CompoundResponseSerializer::encode() const
{
    QVariantMap map = HTTPResponseSerializer::encode();
    QVariantList serializers;
    for (const auto &serializer : m_serializers)
        serializers.append(serializer->encode());
    map.insert(QStringLiteral("responseSerializers"), serializers);
    return map;
}

void CompoundResponseSerializer::decodeFrom(const QVariantMap &map)
{
    HTTPResponseSerializer::decodeFrom(map);
    // Decoding replaces the list; entries that decode to null are left out and the others keep
    // their order.
    m_serializers.clear();
    for (const QVariant &entry : map.value(QStringLiteral("responseSerializers")).toList())
        if (auto serializer = HTTPResponseSerializer::decode(entry.toMap()))
            m_serializers.append(serializer);
}

std::shared_ptr<HTTPResponseSerializer> CompoundResponseSerializer::clone() const
{
    // The new object has its own list, but the serializers in it are shared with this one.
    return compoundSerializerWithResponseSerializers(m_serializers);
}

} // namespace http

/*
 * Turns request parameters into a property-list body by handing requestWithBody a content type and
 * a callback that runs PropertyListCodec::write. The format and write options take no part in
 * producing the bytes; they are only stored, archived through encode and decodeFrom, and carried
 * over by clone.
 */
#include "http/PropertyListRequestSerializer.h"

#include "http/PropertyListCodec.h"

namespace http {

std::shared_ptr<PropertyListRequestSerializer> PropertyListRequestSerializer::serializerWithFormat(quint64 format,
                                                                                                 quint64 writeOptions)
{
    auto serializer = std::make_shared<PropertyListRequestSerializer>();
    serializer->setFormat(format);
    serializer->setWriteOptions(writeOptions);
    return serializer;
}

std::optional<URLRequest> PropertyListRequestSerializer::requestBySerializingRequest(const URLRequest &request,
                                                                                     const QVariant &parameters,
                                                                                     platform::Error *error) const
{
    return requestWithBody(request, parameters, "application/x-plist", [&](platform::Error *failure) -> std::optional<QByteArray> {
        const QByteArray body = PropertyListCodec::write(parameters, failure);
        // Failure is read from the error object, not from the bytes, so the callback needs a
        // non-null pointer here even if the outer caller passed none.
        if (!failure->isNull())
            return std::nullopt;
        return body;
    }, error);
}

QVariantMap PropertyListRequestSerializer::encode() const
{
    // The two entries share one flat map with those of the base class, so a key added here must
    // differ from the base class's keys, or insert would replace them.
    QVariantMap map = HTTPRequestSerializer::encode();
    map.insert(QStringLiteral("format"), m_format);
    map.insert(QStringLiteral("writeOptions"), m_writeOptions);
    return map;
}

void PropertyListRequestSerializer::decodeFrom(const QVariantMap &map)
{
    HTTPRequestSerializer::decodeFrom(map);
    m_format = map.value(QStringLiteral("format")).toULongLong();
    m_writeOptions = map.value(QStringLiteral("writeOptions")).toULongLong();
}

std::shared_ptr<HTTPRequestSerializer> PropertyListRequestSerializer::clone() const
{
    auto copy = serializerWithFormat(m_format, m_writeOptions);
    copyInto(*copy);
    return copy;
}

} // namespace http

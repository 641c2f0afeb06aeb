/*
 * Reads property-list answers by giving parseValidated a callback that runs
 * PropertyListCodec::read. The stored format and read options do not influence the parsing; encode
 * and decodeFrom carry them through an archive under matching keys.
 */
#include "http/PropertyListResponseSerializer.h"

#include "http/PropertyListCodec.h"
#include "http/URLError.h"

namespace http {

PropertyListResponseSerializer::PropertyListResponseSerializer()
{
    setAcceptableContentTypes(QSet<QString>{QStringLiteral("application/x-plist")});
}

std::shared_ptr<PropertyListResponseSerializer> PropertyListResponseSerializer::serializerWithFormat(quint64 format,
                                                                                                   quint64 readOptions)
{
    auto serializer = std::make_shared<PropertyListResponseSerializer>();
    serializer->setFormat(format);
    serializer->setReadOptions(readOptions);
    return serializer;
}

QVariant PropertyListResponseSerializer::responseObject(const HTTPURLResponse &response, const QByteArray &data,
                                                        platform::Error *error) const
{
    return parseValidated(response, data, error, [&](platform::Error *readError) {
        // Null and empty data differ here: null gives an invalid QVariant without an error, while
        // empty but non-null data reaches the codec, which reports an error.
        return data.isNull() ? QVariant() : PropertyListCodec::read(data, readError);
    });
}

QVariantMap PropertyListResponseSerializer::encode() const
{
    QVariantMap map = HTTPResponseSerializer::encode();
    map.insert(QStringLiteral("format"), m_format);
    map.insert(QStringLiteral("readOptions"), m_readOptions);
    return map;
}

void PropertyListResponseSerializer::decodeFrom(const QVariantMap &map)
{
    HTTPResponseSerializer::decodeFrom(map);
    // A key absent from the map reads as 0, not as the member's default.
    m_format = map.value(QStringLiteral("format")).toULongLong();
    m_readOptions = map.value(QStringLiteral("readOptions")).toULongLong();
}

} // namespace http

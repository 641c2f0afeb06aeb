/*
 * Writes request parameters as a JSON body. requestBySerializingRequest gives requestWithBody a
 * function that first checks the whole parameter tree with isJSONValue and then lets QJsonDocument
 * write it. The check comes first because the conversion from QVariant reports no error of its
 * own. The writing options are this class's own state, so encode, decodeFrom and clone each carry
 * them beside what the base class handles.
 */
#include "http/JSONRequestSerializer.h"

#include "http/Networking.h"

#include <QJsonDocument>
#include <cmath>

namespace http {

std::shared_ptr<JSONRequestSerializer> JSONRequestSerializer::serializerWithWritingOptions(quint64 options)
{
    auto serializer = std::make_shared<JSONRequestSerializer>();
    serializer->setWritingOptions(options);
    return serializer;
}

bool JSONRequestSerializer::isJSONValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // Iterating a QVariantMap yields its values, so each is checked in turn; an empty map or
        // list passes.
        return std::all_of(map.begin(), map.end(), [](const QVariant &v) { return isJSONValue(v); });
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.begin(), list.end(), [](const QVariant &v) { return isJSONValue(v); });
    }
    case QMetaType::QStringList:
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Nullptr:
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // JSON has no NaN or infinity, and Qt would write null in their place.
        return std::isfinite(value.toDouble());
    default:
        // An invalid QVariant ends here too: a JSON null has to be given as a nullptr value.
        return false;
    }
}

std::optional<URLRequest> JSONRequestSerializer::requestBySerializingRequest(const URLRequest &request,
                                                                             const QVariant &parameters,
                                                                             platform::Error *error) const
{
    return requestWithBody(request, parameters, "application/json", [&](platform::Error *failure) -> std::optional<QByteArray> {
        // A JSON document in Qt has an array or an object at its top, so a bare 5 is refused here
        // although isJSONValue accepts it.
        const bool container = parameters.typeId() == QMetaType::QVariantMap
            || parameters.typeId() == QMetaType::QVariantList || parameters.typeId() == QMetaType::QStringList;
        if (!container || !isJSONValue(parameters)) {
            *failure = platform::Error(ErrorDomain, -1,
                                       {{platform::Error::LocalizedDescriptionKey,
                                         networkingText("The parameters cannot be written as JSON.")}});
            return std::nullopt;
        }
        // Only the PrettyPrinted bit is looked at: options 3 give indented output (3 & 1 is 1),
        // options 2 compact.
        return QJsonDocument::fromVariant(parameters).toJson(m_writingOptions & PrettyPrinted ? QJsonDocument::Indented
                                                                                             : QJsonDocument::Compact);
    }, error);
}

QVariantMap JSONRequestSerializer::encode() const
{
    QVariantMap map = HTTPRequestSerializer::encode();
    map.insert(QStringLiteral("writingOptions"), m_writingOptions);
    return map;
}

void JSONRequestSerializer::decodeFrom(const QVariantMap &map)
{
    HTTPRequestSerializer::decodeFrom(map);
    // A map without this key reads as 0, which means compact output.
    m_writingOptions = map.value(QStringLiteral("writingOptions")).toULongLong();
}

std::shared_ptr<HTTPRequestSerializer> JSONRequestSerializer::clone() const
{
    auto copy = serializerWithWritingOptions(m_writingOptions);
    // copyInto is inherited and cannot reach the private writing options, hence the factory call
    // before it.
    copyInto(*copy);
    return copy;
}

} // namespace http

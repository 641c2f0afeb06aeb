#include "http/XMLDocumentResponseSerializer.h"

#include "http/XMLParser.h"
#include "http/XMLParserResponseSerializer.h"

namespace http {

XMLDocumentResponseSerializer::XMLDocumentResponseSerializer()
{
    setAcceptableContentTypes(XMLParserResponseSerializer::xmlContentTypes());
}

std::shared_ptr<XMLDocumentResponseSerializer> XMLDocumentResponseSerializer::serializerWithXMLDocumentOptions(quint64 options)
{
    auto serializer = std::make_shared<XMLDocumentResponseSerializer>();
    serializer->setOptions(options);
    return serializer;
}

QVariant XMLDocumentResponseSerializer::responseObject(const HTTPURLResponse &response, const QByteArray &data,
                                                       platform::Error *error) const
{
    return parseValidated(response, data, error, [&](platform::Error *readError) -> QVariant {
        // The same check XMLParser makes: a DTD could define entities that reach values.
        XMLParser check(data);
        if (!check.parse()) {
            *readError = check.parserError();
            return {};
        }
        QDomDocument document;
        QString message;
        if (document.setContent(data, (m_options & 1) != 0, &message))
            return QVariant::fromValue(document);
        *readError = platform::Error(XMLParser::ErrorDomain, XMLParser::NotWellFormedError,
                                     {{platform::Error::LocalizedDescriptionKey, message}});
        return {};
    });
}

QVariantMap XMLDocumentResponseSerializer::encode() const
{
    QVariantMap map = HTTPResponseSerializer::encode();
    map.insert(QStringLiteral("options"), m_options);
    return map;
}

void XMLDocumentResponseSerializer::decodeFrom(const QVariantMap &map)
{
    HTTPResponseSerializer::decodeFrom(map);
    m_options = map.value(QStringLiteral("options")).toULongLong();
}

} // namespace http

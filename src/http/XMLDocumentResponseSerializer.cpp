#include "http/XMLDocumentResponseSerializer.h"

#include "http/URLError.h"
#include "http/XMLParser.h"
#include "http/XMLParserResponseSerializer.h"

#include <QXmlStreamReader>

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
    platform::Error validation;
    if (!passesGate(response, data, error ? &validation : nullptr)) {
        if (error)
            *error = validation;
        return {};
    }
    platform::Error readError;
    QVariant object;
    // The same check XMLParser makes: a DTD could define entities that reach values.
    XMLParser check(data);
    if (!check.parse()) {
        readError = check.parserError();
    } else {
        QDomDocument document;
        QString message;
        int line = 0;
        if (document.setContent(data, (m_options & 1) != 0, &message, &line))
            object = QVariant::fromValue(document);
        else
            readError = platform::Error(XMLParser::ErrorDomain, XMLParser::NotWellFormedError,
                                        {{platform::Error::LocalizedDescriptionKey, message}});
    }
    if (error)
        *error = urlerror::chain(readError, validation);
    return object;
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

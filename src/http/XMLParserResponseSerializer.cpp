/*
 * Answers a response with an XMLParser over its body, wrapped in a QVariant as a shared pointer,
 * once parseValidated calls back for it.
 */
#include "http/XMLParserResponseSerializer.h"

#include "http/XMLParser.h"

namespace http {

QSet<QString> XMLParserResponseSerializer::xmlContentTypes()
{
    return {QStringLiteral("application/xml"), QStringLiteral("text/xml")};
}

XMLParserResponseSerializer::XMLParserResponseSerializer() { setAcceptableContentTypes(xmlContentTypes()); }

std::shared_ptr<XMLParserResponseSerializer> XMLParserResponseSerializer::serializer()
{
    return std::make_shared<XMLParserResponseSerializer>();
}

QVariant XMLParserResponseSerializer::responseObject(const HTTPURLResponse &response, const QByteArray &data,
                                                     platform::Error *error) const
{
    // The callback leaves its error argument alone because nothing is parsed here: malformed XML
    // shows only when the caller runs parse().
    return parseValidated(response, data, error,
                          [&](platform::Error *) { return QVariant::fromValue(std::make_shared<XMLParser>(data)); });
}

} // namespace http

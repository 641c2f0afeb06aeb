#pragma once

#include "http/HTTPResponseSerializer.h"

namespace http {

// Answers an unstarted XMLParser over an XML body ("application/xml", "text/xml"); the
// caller sets its delegate and parses.
class XMLParserResponseSerializer : public HTTPResponseSerializer {
public:
    XMLParserResponseSerializer();
    static std::shared_ptr<XMLParserResponseSerializer> serializer();

    QVariant responseObject(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const override;
    std::shared_ptr<HTTPResponseSerializer> clone() const override { return serializer(); }
    QString className() const override { return QStringLiteral("XMLParserResponseSerializer"); }

    static QSet<QString> xmlContentTypes();
};

} // namespace http

#pragma once

#include "http/HTTPResponseSerializer.h"

#include <QDomDocument>

namespace http {

// Answers a QDomDocument of an XML body. Documents with a DTD are refused, as by XMLParser.
class XMLDocumentResponseSerializer : public HTTPResponseSerializer {
public:
    XMLDocumentResponseSerializer();
    static std::shared_ptr<XMLDocumentResponseSerializer> serializer() { return serializerWithXMLDocumentOptions(0); }
    static std::shared_ptr<XMLDocumentResponseSerializer> serializerWithXMLDocumentOptions(quint64 options);

    // Option bit 1: namespace processing.
    quint64 options() const { return m_options; }
    void setOptions(quint64 options) { m_options = options; }

    QVariant responseObject(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const override;
    QVariantMap encode() const override;
    std::shared_ptr<HTTPResponseSerializer> clone() const override { return serializerWithXMLDocumentOptions(m_options); }
    QString className() const override { return QStringLiteral("XMLDocumentResponseSerializer"); }

protected:
    void decodeFrom(const QVariantMap &map) override;

private:
    quint64 m_options = 0;
};

} // namespace http

Q_DECLARE_METATYPE(QDomDocument)

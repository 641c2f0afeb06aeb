/*
 * Declares a response serializer that differs from its base class in the content type it accepts,
 * in how it reads a body, and in two stored numbers that travel with it. The static factories hand
 * objects out as shared pointers, and clone uses the same factory.
 */
#pragma once

#include "http/HTTPResponseSerializer.h"

namespace http {

// Reads an XML property-list body ("application/x-plist") with PropertyListCodec.
class PropertyListResponseSerializer : public HTTPResponseSerializer {
public:
    PropertyListResponseSerializer();
    static std::shared_ptr<PropertyListResponseSerializer> serializer() { return serializerWithFormat(100, 0); }
    static std::shared_ptr<PropertyListResponseSerializer> serializerWithFormat(quint64 format, quint64 readOptions);

    // Stored for archiving; reading accepts the XML format whatever it says.
    quint64 format() const { return m_format; }
    void setFormat(quint64 format) { m_format = format; }
    // Kept like the format: responseObject does not consult it.
    quint64 readOptions() const { return m_readOptions; }
    void setReadOptions(quint64 options) { m_readOptions = options; }

    QVariant responseObject(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const override;
    QVariantMap encode() const override;
    std::shared_ptr<HTTPResponseSerializer> clone() const override { return serializerWithFormat(m_format, m_readOptions); }
    QString className() const override { return QStringLiteral("PropertyListResponseSerializer"); }

protected:
    void decodeFrom(const QVariantMap &map) override;

private:
    // The defaults equal what serializer() passes, so an object built directly and one from that
    // factory start with the same settings.
    quint64 m_format = 100;
    quint64 m_readOptions = 0;
};

} // namespace http

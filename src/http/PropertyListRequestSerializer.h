#pragma once

#include "http/HTTPRequestSerializer.h"

namespace http {

// Sends parameters as an XML property-list body ("application/x-plist"), except for the
// methods that carry them in the query string.
class PropertyListRequestSerializer : public HTTPRequestSerializer {
public:
    static std::shared_ptr<PropertyListRequestSerializer> serializer() { return serializerWithFormat(100, 0); }
    static std::shared_ptr<PropertyListRequestSerializer> serializerWithFormat(quint64 format, quint64 writeOptions);

    // Only the XML format (100) is written.
    quint64 format() const { return m_format; }
    void setFormat(quint64 format) { m_format = format; }
    quint64 writeOptions() const { return m_writeOptions; }
    void setWriteOptions(quint64 options) { m_writeOptions = options; }

    std::optional<URLRequest> requestBySerializingRequest(const URLRequest &request, const QVariant &parameters,
                                                          platform::Error *error) const override;
    QVariantMap encode() const override;
    std::shared_ptr<HTTPRequestSerializer> clone() const override;
    QString className() const override { return QStringLiteral("PropertyListRequestSerializer"); }

protected:
    void decodeFrom(const QVariantMap &map) override;

private:
    quint64 m_format = 100;
    quint64 m_writeOptions = 0;
};

} // namespace http

#pragma once

#include "http/HTTPRequestSerializer.h"

namespace http {

// Sends parameters as a JSON body ("application/json"), except for the methods that carry
// them in the query string. Values JSON cannot hold give no request and an error.
class JSONRequestSerializer : public HTTPRequestSerializer {
public:
    // Writing option: indented output.
    static constexpr quint64 PrettyPrinted = 1;

    static std::shared_ptr<JSONRequestSerializer> serializer() { return serializerWithWritingOptions(0); }
    static std::shared_ptr<JSONRequestSerializer> serializerWithWritingOptions(quint64 options);

    quint64 writingOptions() const { return m_writingOptions; }
    void setWritingOptions(quint64 options) { m_writingOptions = options; }

    std::optional<URLRequest> requestBySerializingRequest(const URLRequest &request, const QVariant &parameters,
                                                          platform::Error *error) const override;
    QVariantMap encode() const override;
    std::shared_ptr<HTTPRequestSerializer> clone() const override;
    QString className() const override { return QStringLiteral("JSONRequestSerializer"); }

    // Whether every value within is one JSON can hold.
    static bool isJSONValue(const QVariant &value);

protected:
    void decodeFrom(const QVariantMap &map) override;

private:
    quint64 m_writingOptions = 0;
};

} // namespace http

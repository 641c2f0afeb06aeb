#pragma once

#include "http/HTTPResponseSerializer.h"

namespace http {

// Parses a JSON body ("application/json", "text/json", "text/javascript") into QVariant
// maps, lists and values, optionally dropping keys whose value is null.
class JSONResponseSerializer : public HTTPResponseSerializer {
public:
    // Reading option: containers come back as mutable copies (QVariant containers always are).
    static constexpr quint64 MutableContainers = 1;

    JSONResponseSerializer();
    static std::shared_ptr<JSONResponseSerializer> serializer() { return serializerWithReadingOptions(0); }
    static std::shared_ptr<JSONResponseSerializer> serializerWithReadingOptions(quint64 options);

    quint64 readingOptions() const { return m_readingOptions; }
    void setReadingOptions(quint64 options) { m_readingOptions = options; }
    bool removesKeysWithNullValues() const { return m_removesKeysWithNullValues; }
    void setRemovesKeysWithNullValues(bool on) { m_removesKeysWithNullValues = on; }

    QVariant responseObject(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const override;
    QVariantMap encode() const override;
    std::shared_ptr<HTTPResponseSerializer> clone() const override;
    QString className() const override { return QStringLiteral("JSONResponseSerializer"); }

    // Drops null-valued keys from maps, recursively; nulls inside lists stay.
    static QVariant removingNullValues(const QVariant &value);

protected:
    void decodeFrom(const QVariantMap &map) override;

private:
    quint64 m_readingOptions = 0;
    bool m_removesKeysWithNullValues = false;
};

} // namespace http

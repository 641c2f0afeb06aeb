/*
 * Lets several serializers stand wherever a single HTTPResponseSerializer is expected. The list is
 * set by the factory or by decodeFrom(), with no other setter. A default-constructed object has an
 * empty list and so answers through its base class.
 */
#pragma once

#include "http/HTTPResponseSerializer.h"

#include <QList>

namespace http {

// Tries several serializers in turn and answers the first object one of them makes.
class CompoundResponseSerializer : public HTTPResponseSerializer {
public:
    static std::shared_ptr<CompoundResponseSerializer> compoundSerializerWithResponseSerializers(
        const QList<std::shared_ptr<HTTPResponseSerializer>> &serializers);

    CompoundResponseSerializer();
    QList<std::shared_ptr<HTTPResponseSerializer>> responseSerializers() const { return m_serializers; }

    QVariant responseObject(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const override;
    QVariantMap encode() const override;
    std::shared_ptr<HTTPResponseSerializer> clone() const override;
    QString className() const override { return QStringLiteral("CompoundResponseSerializer"); }

protected:
    void decodeFrom(const QVariantMap &map) override;

private:
    // Order is precedence: a later entry is asked only when the earlier ones made no valid object.
    QList<std::shared_ptr<HTTPResponseSerializer>> m_serializers;
};

} // namespace http

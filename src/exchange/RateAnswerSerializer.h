#pragma once

#include "http/JSONResponseSerializer.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>

// The serializer of the rate road's answers: validates, parses the body and decodes it
// into finished values on the client's parsing pool, so the main thread receives only
// what it installs. `decode` answers an invalid QVariant with the reason when the body
// is not the answer expected; the request then fails with that reason.
class RateAnswerSerializer : public http::JSONResponseSerializer {
public:
    using Decode = std::function<QVariant(const QVariant &json, QString *error)>;
    using DecodeBody = std::function<QVariant(const QByteArray &body, QString *error)>;

    // JSON of any content type, handed to `decode`.
    static std::shared_ptr<RateAnswerSerializer> json(Decode decode);
    // Raw bytes of one of `contentTypes`, handed to `decode` (the XML feed).
    static std::shared_ptr<RateAnswerSerializer> body(QSet<QString> contentTypes, DecodeBody decode);

    QVariant responseObject(const http::HTTPURLResponse &response, const QByteArray &data,
                            platform::Error *error) const override;
    std::shared_ptr<http::HTTPResponseSerializer> clone() const override;
    QString className() const override { return QStringLiteral("RateAnswerSerializer"); }

private:
    Decode m_decode;
    DecodeBody m_decodeBody;
};

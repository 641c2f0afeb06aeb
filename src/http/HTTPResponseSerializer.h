#pragma once

#include "http/HTTPURLResponse.h"
#include "platform/Error.h"

#include <QSet>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace http {

// Checks a response against the status codes and content types it accepts and turns the
// body into an object. This base class answers the body bytes unchanged; subclasses parse
// them. Serializers hold no state while working and may be called from any thread.
class HTTPResponseSerializer {
public:
    static inline const QString ErrorDomain = QStringLiteral("app.quillmere.error.serialization.response");
    static inline const QString FailingResponseKey = QStringLiteral("app.quillmere.serialization.response.error.response");
    static inline const QString FailingDataKey = QStringLiteral("app.quillmere.serialization.response.error.data");

    HTTPResponseSerializer();
    virtual ~HTTPResponseSerializer();
    static std::shared_ptr<HTTPResponseSerializer> serializer();

    QString stringEncoding() const { return m_stringEncoding; }
    void setStringEncoding(const QString &encoding) { m_stringEncoding = encoding; }
    // Nothing means any.
    std::optional<QSet<int>> acceptableStatusCodes() const { return m_acceptableStatusCodes; }
    void setAcceptableStatusCodes(std::optional<QSet<int>> codes) { m_acceptableStatusCodes = std::move(codes); }
    std::optional<QSet<QString>> acceptableContentTypes() const { return m_acceptableContentTypes; }
    void setAcceptableContentTypes(std::optional<QSet<QString>> types) { m_acceptableContentTypes = std::move(types); }

    // Whether the response is acceptable; the error says why not (it may stay null, for
    // an unacceptable type with an empty body).
    bool validateResponse(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const;
    virtual QVariant responseObject(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const;

    // Archiving: the class name under "class" and the class's own keys.
    virtual QVariantMap encode() const;
    static std::shared_ptr<HTTPResponseSerializer> decode(const QVariantMap &map);
    virtual std::shared_ptr<HTTPResponseSerializer> clone() const;
    virtual QString className() const { return QStringLiteral("HTTPResponseSerializer"); }

    // The codes 200 to 299.
    static QSet<int> successStatusCodes();
    // Whether the error, or one beneath it, is this domain's cannot-decode error.
    static bool isContentDecodingError(const platform::Error &error);

protected:
    // Validation before parsing: false when the serializer must answer nothing. `error`,
    // when given, receives the validation error.
    bool passesGate(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const;
    // Validates, then (unless the response must give nothing) parses with `parse`; `error`
    // receives the parse error with the validation error beneath it.
    QVariant parseValidated(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error,
                            const std::function<QVariant(platform::Error *parseError)> &parse) const;
    virtual void decodeFrom(const QVariantMap &map);
    static platform::Error decodingError(const HTTPURLResponse &response, const QByteArray &data, const QString &description);

private:
    QString m_stringEncoding = QStringLiteral("UTF-8");
    std::optional<QSet<int>> m_acceptableStatusCodes;
    std::optional<QSet<QString>> m_acceptableContentTypes;
};

} // namespace http

#pragma once

#include "http/URLRequest.h"
#include "platform/Error.h"

#include <QSet>
#include <QStringConverter>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace http {

class StreamingMultipartFormData;

// Builds requests: method and URL, the transfer settings the caller changed, default
// headers ("Accept-Language", "User-Agent" and any set here), and parameters encoded into
// the query string (GET, HEAD, DELETE) or a form body. Subclasses write JSON and
// property-list bodies. A value that cannot be encoded gives no request and an error.
class HTTPRequestSerializer {
public:
    using QueryStringSerialization =
        std::function<std::optional<QByteArray>(const URLRequest &, const QVariant &parameters, platform::Error *)>;
    using MultipartBody = std::function<void(StreamingMultipartFormData &)>;

    static inline const QString ErrorDomain = QStringLiteral("app.quillmere.error.serialization.request");

    HTTPRequestSerializer();
    virtual ~HTTPRequestSerializer();
    static std::shared_ptr<HTTPRequestSerializer> serializer();

    QStringConverter::Encoding stringEncoding() const { return m_stringEncoding; }
    void setStringEncoding(QStringConverter::Encoding encoding) { m_stringEncoding = encoding; }

    // The six request settings; only those changed here are copied onto new requests.
    // Setting one to an invalid QVariant forgets the change.
    static const QStringList &observedSettings();
    void setSetting(const QString &name, const QVariant &value);
    QVariant setting(const QString &name) const { return m_settings.value(name); }
    QStringList changedSettings() const;
    void setTimeoutInterval(double seconds) { setSetting(QStringLiteral("timeoutInterval"), seconds); }

    QList<QPair<QByteArray, QByteArray>> HTTPRequestHeaders() const { return m_headers; }
    void setValue(const QByteArray &value, const QByteArray &field);
    QByteArray valueForHTTPHeaderField(const QByteArray &field) const;
    void setAuthorizationHeaderFieldWithUsername(const QString &user, const QString &password);
    void setAuthorizationHeaderFieldWithToken(const QString &token);
    void clearAuthorizationHeader();

    QSet<QByteArray> HTTPMethodsEncodingParametersInURI() const { return m_methodsInURI; }
    void setHTTPMethodsEncodingParametersInURI(const QSet<QByteArray> &methods) { m_methodsInURI = methods; }
    quint64 queryStringSerializationStyle() const { return m_queryStyle; }
    void setQueryStringSerializationWithStyle(quint64 style);
    void setQueryStringSerializationWithBlock(QueryStringSerialization block) { m_queryBlock = std::move(block); }

    std::optional<URLRequest> requestWithMethod(const QByteArray &method, const QString &URLString,
                                                const QVariant &parameters, platform::Error *error = nullptr) const;
    virtual std::optional<URLRequest> requestBySerializingRequest(const URLRequest &request, const QVariant &parameters,
                                                                  platform::Error *error) const;
    std::optional<URLRequest> multipartFormRequestWithMethod(const QByteArray &method, const QString &URLString,
                                                             const QVariant &parameters, const MultipartBody &block,
                                                             platform::Error *error = nullptr) const;
    // Writes a multipart request's body to `filePath` on a worker thread and answers the
    // request without its body device at once; `completion` gets the write's error (null
    // on success) on the main thread. The file is replaced only when the whole body was written.
    URLRequest requestWithMultipartFormRequest(const URLRequest &request, const QString &filePath,
                                               std::function<void(const platform::Error &)> completion) const;

    virtual QVariantMap encode() const;
    static std::shared_ptr<HTTPRequestSerializer> decode(const QVariantMap &map);
    virtual std::shared_ptr<HTTPRequestSerializer> clone() const;
    virtual QString className() const { return QStringLiteral("HTTPRequestSerializer"); }

    // The user's preferred languages, most preferred first; tests may replace them.
    static QStringList preferredLanguages();
    static void setPreferredLanguagesOverride(std::optional<QStringList> languages);
    // "<executable>/<version> (<system>)", in ASCII.
    static QByteArray defaultUserAgent();

protected:
    // The request with every default header it does not carry yet.
    URLRequest withDefaultHeaders(const URLRequest &request) const;
    // For methods that carry parameters in a body: the request with the body `write`
    // makes and `contentType` (unless the request names one); nothing, with the writer's
    // error, when the parameters cannot be written. Other methods get the query string.
    std::optional<URLRequest> requestWithBody(const URLRequest &request, const QVariant &parameters,
                                              const QByteArray &contentType,
                                              const std::function<std::optional<QByteArray>(platform::Error *)> &write,
                                              platform::Error *error) const;
    virtual void decodeFrom(const QVariantMap &map);
    void copyInto(HTTPRequestSerializer &copy) const;

private:
    QStringConverter::Encoding m_stringEncoding = QStringConverter::Utf8;
    QVariantMap m_settings;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QSet<QByteArray> m_methodsInURI{"GET", "HEAD", "DELETE"};
    quint64 m_queryStyle = 0;
    QueryStringSerialization m_queryBlock;
};

} // namespace http

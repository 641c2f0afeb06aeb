#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QVariantMap>

namespace http {

// The head of an HTTP response: URL, status code and header fields, with the MIME type and
// character set taken from "Content-Type". A default-constructed response is "no response".
class HTTPURLResponse {
public:
    HTTPURLResponse() = default;
    HTTPURLResponse(QUrl url, int statusCode, QList<QPair<QByteArray, QByteArray>> headers);

    bool isNull() const { return m_statusCode == 0; }
    QUrl url() const { return m_url; }
    int statusCode() const { return m_statusCode; }
    QList<QPair<QByteArray, QByteArray>> allHeaderFields() const { return m_headers; }
    QByteArray valueForHTTPHeaderField(const QByteArray &name) const;
    // Lower-case MIME type without parameters, empty when the response names none.
    QString MIMEType() const;
    // The "charset" parameter of "Content-Type", empty when absent.
    QString textEncodingName() const;
    // "Content-Length" as a number, or -1 when unknown.
    qint64 expectedContentLength() const;

    // The status text in lower case, as shown in errors ("not found" for 404).
    static QString localizedStringForStatusCode(int code);

    QVariantMap toVariantMap() const;
    static HTTPURLResponse fromVariantMap(const QVariantMap &map);

    bool operator==(const HTTPURLResponse &other) const = default;

private:
    QUrl m_url;
    int m_statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

} // namespace http

Q_DECLARE_METATYPE(http::HTTPURLResponse)

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QVariantMap>
#include <memory>

class QIODevice;

namespace http {

// One request to perform: method, URL, header fields (in the order they were set, names
// compared without regard to case), a body held in memory or a body device read on
// demand, and the transfer settings the request serializer may copy onto it.
class URLRequest {
public:
    static constexpr double DefaultTimeoutInterval = 60.0;

    URLRequest() = default;
    explicit URLRequest(QUrl url, QByteArray method = "GET");

    QUrl url() const { return m_url; }
    void setURL(const QUrl &url) { m_url = url; }
    QByteArray method() const { return m_method; }
    void setMethod(const QByteArray &method) { m_method = method; }

    QList<QPair<QByteArray, QByteArray>> allHeaderFields() const { return m_headers; }
    QByteArray valueForHTTPHeaderField(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // Sets, or with a null value removes, one header field.
    void setValue(const QByteArray &value, const QByteArray &name);

    QByteArray body() const { return m_body; }
    void setBody(const QByteArray &body);
    std::shared_ptr<QIODevice> bodyStream() const { return m_bodyStream; }
    void setBodyStream(std::shared_ptr<QIODevice> stream);

    // Seconds after which the transfer fails with a time-out, as a deadline from the
    // request's start (which bounds any silence too): a server that trickles a byte now and
    // then must not hold a request open for ever. Every request carries one.
    double timeoutInterval() const { return m_timeoutInterval; }
    void setTimeoutInterval(double seconds) { m_timeoutInterval = seconds; }

    // The most body bytes the answer may have, or NoBodyLimit. A larger announced length
    // fails before the body is read; a body that grows past it is cut off and fails.
    static constexpr qint64 NoBodyLimit = -1;
    qint64 maximumBodyLength() const { return m_maximumBodyLength; }
    void setMaximumBodyLength(qint64 bytes) { m_maximumBodyLength = bytes < 0 ? NoBodyLimit : bytes; }

    // The settings a request serializer copies by name: "allowsCellularAccess",
    // "cachePolicy", "HTTPShouldHandleCookies", "HTTPShouldUsePipelining",
    // "networkServiceType" and "timeoutInterval".
    QVariant setting(const QString &name) const;
    bool setSetting(const QString &name, const QVariant &value);

    bool isValid() const { return m_url.isValid() && !m_url.isEmpty(); }

    // The time-out in milliseconds, the default when none is set.
    int timeoutMilliseconds() const;

    // Archiving: URL, method, headers, body bytes and settings (not a body device).
    QVariantMap toVariantMap() const;
    static URLRequest fromVariantMap(const QVariantMap &map);

private:
    QUrl m_url;
    QByteArray m_method = "GET";
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    std::shared_ptr<QIODevice> m_bodyStream;
    double m_timeoutInterval = DefaultTimeoutInterval;
    qint64 m_maximumBodyLength = NoBodyLimit;
    bool m_allowsCellularAccess = true;
    qint64 m_cachePolicy = 0;
    bool m_shouldHandleCookies = true;
    bool m_shouldUsePipelining = false;
    qint64 m_networkServiceType = 0;
};

} // namespace http

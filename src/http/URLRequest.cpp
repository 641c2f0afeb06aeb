/*
 * Holds the parts of a request that need more than a plain getter: header access, the choice
 * between two body sources, named settings, the timer value and archiving. Header work is passed
 * on to the headerfields helpers. Settings are reached by name through setting() and setSetting(),
 * and the archive uses the same names, so a new setting has to be added to both methods, to
 * toVariantMap() and to the key list in fromVariantMap().
 */
#include "http/URLRequest.h"

#include "http/HeaderFields.h"

#include <QIODevice>

#include <cmath>
#include <limits>

namespace http {

URLRequest::URLRequest(QUrl url, QByteArray method) : m_url(std::move(url)), m_method(std::move(method)) {}

QByteArray URLRequest::valueForHTTPHeaderField(const QByteArray &name) const
{
    return headerfields::value(m_headers, name);
}

bool URLRequest::hasHeader(const QByteArray &name) const { return headerfields::contains(m_headers, name); }

void URLRequest::setValue(const QByteArray &value, const QByteArray &name) { headerfields::set(m_headers, value, name); }

// Body bytes and body device exclude each other: setting one clears the other here and in
// setBodyStream, so at most one source is ever present.
void URLRequest::setBody(const QByteArray &body)
{
    m_body = body;
    m_bodyStream.reset();
}

void URLRequest::setBodyStream(std::shared_ptr<QIODevice> stream)
{
    m_bodyStream = std::move(stream);
    m_body.clear();
}

// An unknown name gives an invalid QVariant, which a caller can tell apart from a setting that is
// false or 0.
QVariant URLRequest::setting(const QString &name) const
{
    if (name == u"allowsCellularAccess")
        return m_allowsCellularAccess;
    if (name == u"cachePolicy")
        return m_cachePolicy;
    if (name == u"HTTPShouldHandleCookies")
        return m_shouldHandleCookies;
    if (name == u"HTTPShouldUsePipelining")
        return m_shouldUsePipelining;
    if (name == u"networkServiceType")
        return m_networkServiceType;
    if (name == u"timeoutInterval")
        return m_timeoutInterval;
    return {};
}

// Returns false for an unknown name and changes nothing. The value is converted to the member's
// type without a range check.
bool URLRequest::setSetting(const QString &name, const QVariant &value)
{
    if (name == u"allowsCellularAccess")
        m_allowsCellularAccess = value.toBool();
    else if (name == u"cachePolicy")
        m_cachePolicy = value.toLongLong();
    else if (name == u"HTTPShouldHandleCookies")
        m_shouldHandleCookies = value.toBool();
    else if (name == u"HTTPShouldUsePipelining")
        m_shouldUsePipelining = value.toBool();
    else if (name == u"networkServiceType")
        m_networkServiceType = value.toLongLong();
    else if (name == u"timeoutInterval")
        m_timeoutInterval = value.toDouble();
    else
        return false;
    return true;
}

int URLRequest::timeoutMilliseconds() const
{
    // A timer of 0 would fire at once: a time-out under a millisecond is rounded up to one,
    // never down to none. Not a number, or none at all, is the default.
    const double timeout = m_timeoutInterval > 0 ? m_timeoutInterval : DefaultTimeoutInterval;
    // Rounding up keeps short time-outs alive: 0.0004 s is 0.4 ms and becomes 1, while 1.5 s
    // becomes 1500.
    const double milliseconds = std::ceil(timeout * 1000.0);
    // Written as a negated comparison because every ordered comparison with NaN is false, so NaN
    // would take this branch too.
    if (!(milliseconds >= 1.0))
        return int(DefaultTimeoutInterval * 1000);
    // Converting a double beyond the int range is undefined, so the value is capped first at
    // 2147483647 ms, about 24.8 days. An infinite time-out ends up there as well.
    return int(qMin(milliseconds, double(std::numeric_limits<int>::max())));
}

QVariantMap URLRequest::toVariantMap() const
{
    return {{QStringLiteral("url"), m_url},
            {QStringLiteral("method"), m_method},
            {QStringLiteral("headers"), headerfields::toVariant(m_headers)},
            {QStringLiteral("body"), m_body},
            {QStringLiteral("timeoutInterval"), m_timeoutInterval},
            {QStringLiteral("maximumBodyLength"), m_maximumBodyLength},
            {QStringLiteral("allowsCellularAccess"), m_allowsCellularAccess},
            {QStringLiteral("cachePolicy"), m_cachePolicy},
            {QStringLiteral("HTTPShouldHandleCookies"), m_shouldHandleCookies},
            {QStringLiteral("HTTPShouldUsePipelining"), m_shouldUsePipelining},
            {QStringLiteral("networkServiceType"), m_networkServiceType}};
}

URLRequest URLRequest::fromVariantMap(const QVariantMap &map)
{
    URLRequest request(map.value(QStringLiteral("url")).toUrl(),
                       map.value(QStringLiteral("method"), QByteArray("GET")).toByteArray());
    request.m_headers = headerfields::fromVariant(map.value(QStringLiteral("headers")));
    request.setBody(map.value(QStringLiteral("body")).toByteArray());
    // A missing limit has to read as NoBodyLimit; the plain conversion of a missing value would
    // give 0, a limit of no bytes at all.
    request.setMaximumBodyLength(map.value(QStringLiteral("maximumBodyLength"), NoBodyLimit).toLongLong());
    for (const char *key : {"timeoutInterval", "allowsCellularAccess", "cachePolicy", "HTTPShouldHandleCookies",
                            "HTTPShouldUsePipelining", "networkServiceType"}) {
        const QString name = QString::fromLatin1(key);
        // Absent settings keep their member defaults. Without this check a missing
        // "allowsCellularAccess" would turn into false and a missing time-out into 0.
        if (map.contains(name))
            request.setSetting(name, map.value(name));
    }
    return request;
}

} // namespace http

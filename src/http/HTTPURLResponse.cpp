/*
 * Holds a response's address, status code and headers, and works out the media type, charset and
 * body length from the headers on each call. These readers all go through valueForHTTPHeaderField,
 * so header lookup has a single rule. It also supplies readable text for status codes and converts
 * the response to and from a variant map.
 */
#include "http/HTTPURLResponse.h"

#include "http/HeaderFields.h"
#include "http/Networking.h"

#include <QHash>

namespace http {

HTTPURLResponse::HTTPURLResponse(QUrl url, int statusCode, QList<QPair<QByteArray, QByteArray>> headers)
    : m_url(std::move(url)), m_statusCode(statusCode), m_headers(std::move(headers))
{
}

QByteArray HTTPURLResponse::valueForHTTPHeaderField(const QByteArray &name) const
{
    return headerfields::value(m_headers, name);
}

// Drops the parameters and the letter case, so "Text/HTML; charset=utf-8" gives "text/html", the
// form that response validation compares.
QString HTTPURLResponse::MIMEType() const
{
    const QByteArray type = valueForHTTPHeaderField("Content-Type");
    const int semicolon = type.indexOf(';');
    return QString::fromLatin1(semicolon < 0 ? type : type.left(semicolon)).trimmed().toLower();
}

QString HTTPURLResponse::textEncodingName() const
{
    const QList<QByteArray> parts = valueForHTTPHeaderField("Content-Type").split(';');
    // Starts at 1 because part 0 is the media type itself.
    for (int i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        // Only the name is matched without regard to case; the value keeps its own. The part
        // Charset="UTF-8" loses the 8 characters of the name and equals sign, then its quotes, and
        // gives UTF-8.
        if (part.toLower().startsWith("charset=")) {
            QByteArray value = part.mid(8).trimmed();
            // The size test matters for a lone quote mark, which both starts and ends with one; it
            // is left as it is.
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return QString::fromLatin1(value);
        }
    }
    return {};
}

// Answers -1 for a length that is negative or not a number, such as "12abc", which keeps 0 free to
// mean a body known to be empty.
qint64 HTTPURLResponse::expectedContentLength() const
{
    bool ok = false;
    const qint64 length = valueForHTTPHeaderField("Content-Length").trimmed().toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

QString HTTPURLResponse::localizedStringForStatusCode(int code)
{
    static const QHash<int, const char *> texts = {
        {100, "continue"}, {101, "switching protocols"}, {200, "no error"}, {201, "created"},
        {202, "accepted"}, {203, "non-authoritative information"}, {204, "no content"},
        {205, "reset content"}, {206, "partial content"}, {300, "multiple choices"},
        {301, "moved permanently"}, {302, "found"}, {303, "see other"}, {304, "not modified"},
        {305, "use proxy"}, {307, "temporarily redirected"}, {308, "permanent redirect"},
        {400, "bad request"}, {401, "unauthorized"}, {402, "payment required"}, {403, "forbidden"},
        {404, "not found"}, {405, "method not allowed"}, {406, "unacceptable"},
        {407, "proxy authentication required"}, {408, "request timed out"}, {409, "conflict"},
        {410, "no longer exists"}, {411, "length required"}, {412, "precondition failed"},
        {413, "request too large"}, {414, "requested URL too long"}, {415, "unsupported media type"},
        {416, "requested range not satisfiable"}, {417, "expectation failed"}, {429, "too many requests"},
        {500, "internal server error"}, {501, "unimplemented"}, {502, "bad gateway"},
        {503, "service unavailable"}, {504, "gateway timed out"}, {505, "unsupported version"}};
    // A code outside the table falls through to a text for its hundred: 418 gives "client error".
    if (const char *text = texts.value(code, nullptr))
        return networkingText(text);
    if (code >= 100 && code < 200)
        return networkingText("informational");
    if (code >= 200 && code < 300)
        return networkingText("success");
    if (code >= 300 && code < 400)
        return networkingText("redirected");
    if (code >= 400 && code < 500)
        return networkingText("client error");
    // Codes outside 100 to 599, such as 0, end up here too.
    return networkingText("server error");
}

QVariantMap HTTPURLResponse::toVariantMap() const
{
    return {{QStringLiteral("url"), m_url},
            {QStringLiteral("statusCode"), m_statusCode},
            {QStringLiteral("headers"), headerfields::toVariant(m_headers)}};
}

// Reads the keys toVariantMap writes, so the two must change together. A missing status code
// becomes 0 and a missing address an empty URL.
HTTPURLResponse HTTPURLResponse::fromVariantMap(const QVariantMap &map)
{
    return HTTPURLResponse(map.value(QStringLiteral("url")).toUrl(), map.value(QStringLiteral("statusCode")).toInt(),
                           headerfields::fromVariant(map.value(QStringLiteral("headers"))));
}

} // namespace http

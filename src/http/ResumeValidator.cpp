/*
 * Picks the proof that a later partial answer continues the same document, and compares it with
 * that answer. At most one of tag and date is taken from a response, the tag first.
 */
#include "http/ResumeValidator.h"

#include <QDateTime>
#include <QLocale>

namespace http {

namespace {

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT"); invalid when it is not one.
QDateTime httpDate(const QByteArray &value)
{
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(value.trimmed()), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    // Relabels the parsed clock time as UTC without shifting it: 08:49:37 stays 08:49:37.
    date.setTimeSpec(Qt::UTC);
    return date;
}

bool isContentEncoded(const HTTPURLResponse &response)
{
    const QByteArray coding = response.valueForHTTPHeaderField("Content-Encoding").trimmed().toLower();
    return !coding.isEmpty() && coding != "identity";
}

} // namespace

ResumeValidator::ResumeValidator(QByteArray etag, QByteArray lastModified)
    : m_etag(std::move(etag)), m_lastModified(std::move(lastModified))
{
}

ResumeValidator ResumeValidator::fromResponse(const HTTPURLResponse &response)
{
    if (response.isNull() || (response.statusCode() != 200 && response.statusCode() != 206) || isContentEncoded(response))
        return {};
    const QByteArray etag = response.valueForHTTPHeaderField("ETag").trimmed();
    // A weak tag begins with W and fails the first test; the size test rejects a lone quote, which
    // would pass as both ends.
    if (etag.size() >= 2 && etag.startsWith('"') && etag.endsWith('"'))
        return ResumeValidator(etag, {});
    const QByteArray lastModified = response.valueForHTTPHeaderField("Last-Modified").trimmed();
    const QDateTime modified = httpDate(lastModified);
    const QDateTime answered = httpDate(response.valueForHTTPHeaderField("Date"));
    // A gap of 59 seconds is refused, 60 accepted.
    if (modified.isValid() && answered.isValid() && modified.secsTo(answered) >= 60)
        return ResumeValidator({}, lastModified);
    return {};
}

bool ResumeValidator::matches(const HTTPURLResponse &partial) const
{
    // Without the null test, an empty date would equal an absent header.
    if (isNull() || isContentEncoded(partial))
        return false;
    if (!m_etag.isEmpty())
        return partial.valueForHTTPHeaderField("ETag").trimmed() == m_etag;
    return partial.valueForHTTPHeaderField("Last-Modified").trimmed() == m_lastModified;
}

} // namespace http

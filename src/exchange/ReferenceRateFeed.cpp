/*
 * Turns the feed's bytes into rates and a day, or into one reason for refusing them. read() first
 * counts attributes over the raw bytes, then runs the parser with a fresh reader as its delegate.
 * The callbacks collect into m_read, and a contradiction sets m_refusal and aborts the parse. What
 * was collected is handed out only when the parse succeeded, the document's end was reported and
 * no refusal was set.
 */
#include "exchange/ReferenceRateFeed.h"

#include "http/XMLParser.h"
#include "platform/Strings.h"

#include <QLocale>

namespace {

// The same rate written twice ("1.10" and "1.1") is one rate.
bool sameRate(const QString &a, const QString &b)
{
    // Equal text counts as the same rate even when it is not a number; otherwise both must read as
    // numbers. The C locale keeps the point as decimal separator whatever the user's locale is.
    if (a == b)
        return true;
    bool aRead = false;
    bool bRead = false;
    const double x = QLocale::c().toDouble(a.trimmed(), &aRead);
    const double y = QLocale::c().toDouble(b.trimmed(), &bRead);
    return aRead && bRead && x == y;
}

} // namespace

std::optional<ReferenceRates> ReferenceRateFeed::read(const QByteArray &feed, QString *reason)
{
    const auto refuse = [reason](const QString &why) -> std::optional<ReferenceRates> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    // The count stops at one past the limit, so 17 is enough to refuse, and the parser never sees
    // such a document.
    if (mostAttributesOfOneElement(feed, MaximumAttributes) > MaximumAttributes)
        return refuse(platform::localized("the feed is not a rate feed"));
    ReferenceRateFeed reader;
    http::XMLParser parser(feed);
    parser.setShouldProcessNamespaces(true);
    parser.setDelegate(&reader);
    const bool parsed = parser.parse();
    // Checked before the parse result, since an aborted parse would otherwise be reported with the
    // general reason instead of the one found.
    if (!reader.m_refusal.isEmpty())
        return refuse(reader.m_refusal);
    if (!parsed || !reader.m_documentEnded)
        return refuse(platform::localized("the feed could not be read"));
    return reader.m_read;
}

int ReferenceRateFeed::mostAttributesOfOneElement(const QByteArray &document, int limit)
{
    const char *at = document.constData();
    const char *const end = at + document.size();
    // Moves past the next marker, or to the end when there is none, which also ends the scan.
    const auto skipPast = [&](const char *marker) {
        const QByteArrayView rest(at, end - at);
        const qsizetype found = rest.indexOf(QByteArrayView(marker));
        at = found < 0 ? end : at + found + qstrlen(marker);
    };
    int most = 0;
    while (at < end) {
        if (*at != '<') {
            ++at;
            continue;
        }
        const QByteArrayView next(at, end - at);
        // Comments, CDATA sections and processing instructions may hold "<" and "=" that belong to
        // no tag, so they are passed over whole.
        if (next.startsWith("<!--")) {
            skipPast("-->");
            continue;
        }
        if (next.startsWith("<![CDATA[")) {
            skipPast("]]>");
            continue;
        }
        if (next.startsWith("<?")) {
            skipPast("?>");
            continue;
        }
        // A start or end tag (or a declaration): every "=" outside quotes before its ">"
        // belongs to one attribute.
        int count = 0;
        char quote = 0;
        // A tag holding x="1=2" y='>' counts 2: "=" and ">" inside quotes are ignored, and a quote
        // is closed only by the character that opened it.
        for (++at; at < end; ++at) {
            if (quote) {
                if (*at == quote)
                    quote = 0;
            } else if (*at == '"' || *at == '\'') {
                quote = *at;
            } else if (*at == '=') {
                if (++count > limit)
                    return count;
            } else if (*at == '>') {
                ++at;
                break;
            }
        }
        most = qMax(most, count);
    }
    return most;
}

void ReferenceRateFeed::parserDidStartDocument(http::XMLParser &)
{
    m_read = ReferenceRates();
}

void ReferenceRateFeed::didStartElement(http::XMLParser &parser, const QString &, const QString &,
                                        const QString &qualifiedName, const QMap<QString, QString> &attributes)
{
    if (qualifiedName != QLatin1String("Cube"))
        return;
    // The number of attributes tells the kinds of Cube apart: one for the day, two for a rate.
    // Others, such as a bare wrapper, are passed over.
    if (attributes.size() == 1) {
        const auto time = attributes.constFind(QStringLiteral("time"));
        if (time == attributes.cend())
            return;
        // An unreadable day gives an invalid date. After a valid day it counts as a second,
        // different one; if it is the only day, the download's staleReason refuses the feed.
        const QDate date = QDate::fromString(time->trimmed(), Qt::ISODate);
        if (m_read.date.isValid() && date != m_read.date) {
            m_refusal = platform::localized("the feed names two different days");
            parser.abortParsing();
            return;
        }
        m_read.date = date;
        return;
    }
    if (attributes.size() != 2)
        return;
    const auto currency = attributes.constFind(QStringLiteral("currency"));
    const auto rate = attributes.constFind(QStringLiteral("rate"));
    if (currency == attributes.cend() || rate == attributes.cend())
        return;
    // A repeat of the same value is allowed, and the later text replaces the earlier: "1.10"
    // followed by "1.1" leaves "1.1".
    const auto earlier = m_read.rates.constFind(*currency);
    if (earlier != m_read.rates.cend() && !sameRate(*earlier, *rate)) {
        m_refusal = platform::localized("the feed gives %1 two different rates").arg(*currency);
        parser.abortParsing();
        return;
    }
    m_read.rates.insert(*currency, *rate);
}

void ReferenceRateFeed::parserDidEndDocument(http::XMLParser &)
{
    m_documentEnded = true;
}

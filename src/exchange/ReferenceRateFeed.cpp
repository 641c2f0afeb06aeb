#include "exchange/ReferenceRateFeed.h"

#include "http/XMLParser.h"

std::optional<QMap<QString, QString>> ReferenceRateFeed::rates(const QByteArray &feed, QString *error)
{
    ReferenceRateFeed reader;
    http::XMLParser parser(feed);
    parser.setShouldProcessNamespaces(true);
    parser.setDelegate(&reader);
    const bool parsed = parser.parse();
    if (!parsed || !reader.m_documentEnded) {
        if (error)
            *error = parser.parserError().localizedDescription();
        return std::nullopt;
    }
    return reader.m_rates;
}

void ReferenceRateFeed::parserDidStartDocument(http::XMLParser &)
{
    m_rates.clear();
}

void ReferenceRateFeed::didStartElement(http::XMLParser &, const QString &, const QString &,
                                        const QString &qualifiedName, const QMap<QString, QString> &attributes)
{
    if (qualifiedName != QLatin1String("Cube") || attributes.size() != 2)
        return;
    const auto currency = attributes.constFind(QStringLiteral("currency"));
    const auto rate = attributes.constFind(QStringLiteral("rate"));
    if (currency == attributes.cend() || rate == attributes.cend())
        return;
    m_rates.insert(*currency, *rate);
}

void ReferenceRateFeed::parserDidEndDocument(http::XMLParser &)
{
    m_documentEnded = true;
}

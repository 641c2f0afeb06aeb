#pragma once

#include "http/XMLParserDelegate.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// Reads the euro reference-rate feed: every "Cube" element with exactly the attributes
// "currency" and "rate" gives one rate (code -> rate text as written; a later element for
// the same code wins). A document that does not parse to its end gives nothing: rates
// collected before a break are not trusted. Holds no state beyond one parse, so each
// parse may run on any thread.
class ReferenceRateFeed : public http::XMLParserDelegate {
public:
    static std::optional<QMap<QString, QString>> rates(const QByteArray &feed, QString *error = nullptr);

    void parserDidStartDocument(http::XMLParser &parser) override;
    void didStartElement(http::XMLParser &parser, const QString &elementName, const QString &namespaceURI,
                         const QString &qualifiedName, const QMap<QString, QString> &attributes) override;
    void parserDidEndDocument(http::XMLParser &parser) override;

private:
    QMap<QString, QString> m_rates;
    bool m_documentEnded = false;
};

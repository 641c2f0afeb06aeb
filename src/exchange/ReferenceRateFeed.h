#pragma once

#include "http/XMLParserDelegate.h"

#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <optional>

// What one feed document gives: its rates (code -> rate text as written) and the day they
// are of (invalid when the document names none).
struct ReferenceRates {
    QMap<QString, QString> rates;
    QDate date;
};
Q_DECLARE_METATYPE(ReferenceRates)

// Reads the euro reference-rate feed: every "Cube" element with exactly the attributes
// "currency" and "rate" gives one rate, and the "Cube" element with the attribute "time"
// alone gives the day. The feed is refused whole, with the reason in the user's words,
// when it does not parse to its end (rates collected before a break are not trusted),
// when it gives one currency two different rates (which one is right cannot be told, and
// keeping either would mark the other's currency as current), or when it names two days.
// An element with more attributes than any feed element has is refused before Qt's
// reader sees it: that reader takes time quadratic in the attributes of one element.
// Holds no state beyond one parse, so each parse may run on any thread.
class ReferenceRateFeed : public http::XMLParserDelegate {
public:
    // The real feed's elements carry at most two attributes, its envelope two namespaces.
    static constexpr int MaximumAttributes = 16;

    static std::optional<ReferenceRates> read(const QByteArray &feed, QString *reason = nullptr);

    // The most attributes (or namespace declarations) one start tag of `document` holds,
    // counted in one pass over the bytes, stopping as soon as `limit` is passed.
    static int mostAttributesOfOneElement(const QByteArray &document, int limit);

    void parserDidStartDocument(http::XMLParser &parser) override;
    void didStartElement(http::XMLParser &parser, const QString &elementName, const QString &namespaceURI,
                         const QString &qualifiedName, const QMap<QString, QString> &attributes) override;
    void parserDidEndDocument(http::XMLParser &parser) override;

private:
    ReferenceRates m_read;
    QString m_refusal;
    bool m_documentEnded = false;
};

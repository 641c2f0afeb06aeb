#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

class ExchangeRates;

namespace platform {
class NotificationCenter;
class Preferences;
} // namespace platform

// The daily euro reference-rate download: one GET of the feed, whose "Cube" elements give
// rates per one euro, handed to the store, which then rebuilds its base-currency table.
// Every end, success or failure, posts "ExchangeRateParserDone" from the main loop; the
// shell's in-flight guard waits for it, so one download runs at a time.
//
// The feed is fetched over HTTPS only, from "ReferenceRateBaseURL" (a plain-HTTP answer
// could be rewritten on the way): a base that is not https is not asked, and the log says
// so once. The answer may be at most MaximumFeedLength bytes and is parsed on the client's
// parsing pool; only the finished rates reach the main thread. An answer that yields no
// usable rate, or that does not parse to its end, changes nothing: neither the rates nor
// the up-to-date flag.
class ReferenceRateDownload : public QObject {
    Q_OBJECT
public:
    static inline const QString BaseURLKey = QStringLiteral("ReferenceRateBaseURL");
    static inline const QString DefaultBaseURL = QStringLiteral("https://www.ecb.europa.eu");
    static inline const QString FeedPath = QStringLiteral("/stats/eurofxref/eurofxref-daily.xml");
    static inline const QString DoneNotification = QStringLiteral("ExchangeRateParserDone");
    // A real daily feed is under 4 KB.
    static constexpr qint64 MaximumFeedLength = 1 << 20;

    // Over the shared store; `service` runs one cycle right after each request starts.
    ReferenceRateDownload(platform::Preferences &preferences, platform::NotificationCenter &center,
                          ExchangeRates &service, QObject *parent = nullptr);

    // Starts one download (the shell's guard decides whether one may start).
    void start();

    // Seconds the request may take (60 unless set).
    void setTimeoutInterval(double seconds) { m_timeout = seconds; }
    // The rates collected from the last answer parsed: code -> rate text.
    const QMap<QString, QString> &xmlExchange() const { return m_xmlExchange; }

private:
    QString feedURL() const;
    // Stores the rates of a complete document. Answers whether any was taken.
    bool storeRates(const QMap<QString, QString> &rates);
    void postDone();

    platform::Preferences &m_preferences;
    platform::NotificationCenter &m_center;
    ExchangeRates &m_service;
    double m_timeout = 60.0;
    QMap<QString, QString> m_xmlExchange;
    // Plain-HTTP bases already named in the log.
    QSet<QString> m_refusedBases;
};

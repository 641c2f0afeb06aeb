#pragma once

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class ExchangeRates;

namespace platform {
class NotificationCenter;
class Preferences;
} // namespace platform

// The daily euro reference-rate download: one GET of the feed, whose "Cube" elements give
// rates per one euro, handed to the store, which then rebuilds its base-currency table.
// Every end, success or failure, posts "ExchangeRateParserDone" from the main loop; the
// shell's in-flight guard waits for it, so one download runs at a time. A failed end
// carries, under ReasonKey of its user info, why in the user's words.
//
// The feed is asked through the service's RateSource: over HTTPS only, following no
// redirect (rates come from the configured host and path alone), with the refusals the
// user can act on logged once for both roads. The answer may be at most
// MaximumFeedLength bytes and is read and checked on the client's parsing pool; only the
// finished rates reach the main thread. An answer is refused whole, changing neither the
// rates nor the up-to-date flag, when it does not parse to its end, yields no usable
// rate, gives one currency two different rates, or is dated after tomorrow or more than
// MaximumFeedAgeDays before today (a feed of another day is not today's rates; the store
// keeps the day of the rates it holds, which the rate list shows). Rates taken are kept
// with their day in the preferences, for a next start without a network; how the last
// download ended is kept in the store's rate table, for views made after it ended.
class ReferenceRateDownload : public QObject {
    Q_OBJECT
public:
    static inline const QString BaseURLKey = QStringLiteral("ReferenceRateBaseURL");
    static inline const QString DefaultBaseURL = QStringLiteral("https://www.ecb.europa.eu");
    static inline const QString FeedPath = QStringLiteral("/stats/eurofxref/eurofxref-daily.xml");
    static inline const QString DoneNotification = QStringLiteral("ExchangeRateParserDone");
    static inline const QString ReasonKey = QStringLiteral("reason");
    // A real daily feed is under 4 KB.
    static constexpr qint64 MaximumFeedLength = 1 << 20;
    // The feed is not published on weekends and holidays: a week covers the longest gap.
    static constexpr int MaximumFeedAgeDays = 7;

    // Over the shared store; `service` runs one cycle right after each request starts.
    ReferenceRateDownload(platform::Preferences &preferences, platform::NotificationCenter &center,
                          ExchangeRates &service, QObject *parent = nullptr);

    // Starts one download (the shell's guard decides whether one may start).
    void start();

    // Seconds the request may take (60 unless set).
    void setTimeoutInterval(double seconds) { m_timeout = seconds; }
    // How many answers have been handed to reading so far, counted as their reading begins.
    int answersTakenForReading() const { return m_answersTakenForReading->load(); }
    // The rates collected from the last answer taken: code -> rate text.
    const QMap<QString, QString> &xmlExchange() const { return m_xmlExchange; }

    // Why a feed of `date` is not today's rates on `today`, in the user's words; empty
    // when it is.
    static QString staleReason(const QDate &date, const QDate &today);

private:
    QString feedURL() const;
    // Stores the rates of a complete document. Answers whether any was taken.
    bool storeRates(const QMap<QString, QString> &rates);
    void postDone(const QString &failure = QString());

    platform::Preferences &m_preferences;
    platform::NotificationCenter &m_center;
    ExchangeRates &m_service;
    double m_timeout = 60.0;
    QMap<QString, QString> m_xmlExchange;
    // Shared with the readers on the parsing pool, which may outlive this object.
    std::shared_ptr<std::atomic<int>> m_answersTakenForReading = std::make_shared<std::atomic<int>>(0);
};

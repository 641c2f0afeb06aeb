/*
 * Fetches the daily euro rates in three stages: the service's rate source admits and builds the
 * request, the answer is read and its day checked on a worker thread, and the result is stored on
 * the main thread. A failed stage leaves the stored rates alone and goes to postDone with its
 * reason, while success goes there with none. start() is the way in, and the configured address is
 * read afresh on each call.
 */
#include "exchange/ReferenceRateDownload.h"

#include "exchange/ExchangeRates.h"
#include "exchange/RateAnswerSerializer.h"
#include "exchange/RateSource.h"
#include "exchange/ReferenceRateFeed.h"
#include "http/HTTPRequestOperation.h"
#include "http/XMLParserResponseSerializer.h"
#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"

#include <QLocale>
#include <QPointer>

ReferenceRateDownload::ReferenceRateDownload(platform::Preferences &preferences, platform::NotificationCenter &center,
                                             ExchangeRates &service, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_center(center)
    , m_service(service)
{
}

QString ReferenceRateDownload::feedURL() const
{
    QString base = m_preferences.stringValue(BaseURLKey).value_or(QString()).trimmed();
    if (base.isEmpty())
        base = DefaultBaseURL;
    // FeedPath brings its own leading slash, so a base ending in "/" or "//" loses them before the
    // two are joined.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + FeedPath;
}

QString ReferenceRateDownload::staleReason(const QDate &date, const QDate &today)
{
    if (!date.isValid())
        return platform::localized("the feed names no day");
    // Both limits are inclusive: with today the 10th, days from the 3rd to the 11th pass, while
    // the 2nd and the 12th are refused.
    if (date > today.addDays(1) || date < today.addDays(-MaximumFeedAgeDays))
        return platform::localized("the feed's rates are of %1").arg(QLocale().toString(date, QLocale::LongFormat));
    return QString();
}

void ReferenceRateDownload::start()
{
    RateSource &source = m_service.rateSource();
    const QUrl url(feedURL());
    QString refusal;
    if (!source.admits(url, &refusal)) {
        // No request is made, yet the end is still posted, since the shell's guard waits for it
        // before another download may start.
        postDone(refusal);
        m_service.runTimedCode();
        return;
    }
    auto operation = source.operation(url, m_timeout, MaximumFeedLength, RateSource::Redirects::None);
    // Today as the application's clock tells it, read here on the main thread.
    const QDate today = platform::Clock::current().now().date();
    // The reader runs off the main thread and may outlast this object, so it captures the day and
    // the shared counter by value and does not touch this. An invalid QVariant refuses the answer,
    // with the text in reason as the cause.
    operation->setResponseSerializer(RateAnswerSerializer::body(
        http::XMLParserResponseSerializer::xmlContentTypes(),
        [today, taken = m_answersTakenForReading](const QByteArray &body, QString *reason) {
            ++*taken;
            std::optional<ReferenceRates> feed = ReferenceRateFeed::read(body, reason);
            if (!feed)
                return QVariant();
            if (const QString stale = staleReason(feed->date, today); !stale.isEmpty()) {
                *reason = stale;
                return QVariant();
            }
            return QVariant::fromValue(*feed);
        }));

    // The answer may come after this object is gone; the guarded pointer then turns both blocks
    // into no-ops.
    QPointer<ReferenceRateDownload> self(this);
    operation->setCompletionBlockWithSuccess(
        [self](const std::shared_ptr<http::HTTPRequestOperation> &, const QVariant &object) {
            if (!self)
                return;
            const ReferenceRates feed = object.value<ReferenceRates>();
            // A feed can pass reading with a valid day and no rate at all, so that case shows only
            // here, when the store takes nothing.
            if (!self->storeRates(feed.rates)) {
                // Rates and the up-to-date flag stay as they were.
                self->postDone(platform::localized("the feed holds no usable rate"));
                return;
            }
            // The day is set before the rates are kept, because they are kept together with it.
            NWData &store = NWData::shared();
            store.recalculateRates();
            store.rateTable().setEuroRatesDate(feed.date);
            store.setExchangeRateIsUpToDate(true);
            // The next start counts with these rates should it find no network.
            store.keepDeliveredEuroRates();
            self->postDone();
        },
        [self](const std::shared_ptr<http::HTTPRequestOperation> &failed, const platform::Error &error) {
            // Rates and the up-to-date flag stay as they were.
            if (self)
                self->postDone(self->m_service.rateSource().failureReason(*failed, error));
        });
    operation->start();
    m_service.runTimedCode();
}

bool ReferenceRateDownload::storeRates(const QMap<QString, QString> &rates)
{
    NWData &store = NWData::shared();
    bool taken = false;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        // The store call stands left of the || so that it runs for each rate with text; the other
        // way round, the first rate taken would stop the rest from being stored.
        if (!it.value().isEmpty())
            taken = store.setExchangeRateFor(it.key(), it.value()) || taken;
    }
    // The whole map is kept, including entries the store did not take; when none was taken, the
    // previous map stays.
    if (taken)
        m_xmlExchange = rates;
    return taken;
}

void ReferenceRateDownload::postDone(const QString &failure)
{
    // Kept for the views made after this end: each shows how the last refresh ended.
    NWData::shared().rateTable().setLastRefreshFailure(failure);
    // From the main loop, after this answer's handling has returned, as the shell expects.
    platform::NotificationCenter *center = &m_center;
    // An info without ReasonKey tells observers that the download succeeded.
    QVariantMap info;
    if (!failure.isEmpty())
        info.insert(ReasonKey, failure);
    // The block captures the center and the info, not this, so it still posts if this object is
    // destroyed meanwhile; the center must live until then.
    platform::runOnMainThreadLater([center, info] { center->post(DoneNotification, QVariant(), info); });
}

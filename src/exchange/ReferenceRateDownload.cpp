#include "exchange/ReferenceRateDownload.h"

#include "exchange/ExchangeRates.h"
#include "exchange/RateAnswerSerializer.h"
#include "exchange/RateSource.h"
#include "exchange/ReferenceRateFeed.h"
#include "http/HTTPRequestOperation.h"
#include "http/URLRequest.h"
#include "http/XMLParserResponseSerializer.h"
#include "model/NWData.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"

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
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + FeedPath;
}

void ReferenceRateDownload::start()
{
    const QUrl url(feedURL());
    if (!RateSource::isSecure(url, m_refusedBases)) {
        postDone();
        m_service.runTimedCode();
        return;
    }
    // The client keeps no response cache, so the answer always comes from the server.
    http::URLRequest request{url};
    request.setTimeoutInterval(m_timeout);
    request.setMaximumBodyLength(MaximumFeedLength);
    auto operation = std::make_shared<http::HTTPRequestOperation>(request);
    operation->setResponseSerializer(RateAnswerSerializer::body(
        http::XMLParserResponseSerializer::xmlContentTypes(), [](const QByteArray &body, QString *error) {
            const auto rates = ReferenceRateFeed::rates(body, error);
            return rates ? QVariant::fromValue(*rates) : QVariant();
        }));

    QPointer<ReferenceRateDownload> self(this);
    operation->setCompletionBlockWithSuccess(
        [self](const std::shared_ptr<http::HTTPRequestOperation> &, const QVariant &object) {
            if (!self)
                return;
            if (self->storeRates(object.value<QMap<QString, QString>>())) {
                NWData &store = NWData::shared();
                store.recalculateRates();
                store.setExchangeRateIsUpToDate(true);
            }
            self->postDone();
        },
        [self](const std::shared_ptr<http::HTTPRequestOperation> &, const platform::Error &) {
            // Rates and the up-to-date flag stay as they were.
            if (self)
                self->postDone();
        });
    operation->start();
    m_service.runTimedCode();
}

bool ReferenceRateDownload::storeRates(const QMap<QString, QString> &rates)
{
    m_xmlExchange = rates;
    NWData &store = NWData::shared();
    bool taken = false;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        if (!it.value().isEmpty())
            taken = store.setExchangeRateFor(it.key(), it.value()) || taken;
    }
    return taken;
}

void ReferenceRateDownload::postDone()
{
    // From the main loop, after this answer's handling has returned, as the shell expects.
    platform::NotificationCenter *center = &m_center;
    platform::runOnMainThreadLater([center] { center->post(DoneNotification); });
}

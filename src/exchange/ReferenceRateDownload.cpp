#include "exchange/ReferenceRateDownload.h"

#include "exchange/ExchangeRates.h"
#include "http/HTTPRequestOperation.h"
#include "http/URLRequest.h"
#include "http/XMLParser.h"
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
    // The client keeps no response cache, so the answer always comes from the server.
    http::URLRequest request{QUrl(feedURL())};
    request.setTimeoutInterval(m_timeout);
    auto operation = std::make_shared<http::HTTPRequestOperation>(request);
    operation->setResponseSerializer(http::XMLParserResponseSerializer::serializer());

    QPointer<ReferenceRateDownload> self(this);
    operation->setCompletionBlockWithSuccess(
        [self](const std::shared_ptr<http::HTTPRequestOperation> &, const QVariant &object) {
            if (!self)
                return;
            const auto parser = object.value<std::shared_ptr<http::XMLParser>>();
            if (parser && self->storeRates(*parser)) {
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

bool ReferenceRateDownload::storeRates(http::XMLParser &parser)
{
    m_documentEnded = false;
    parser.setShouldProcessNamespaces(true);
    parser.setDelegate(this);
    const bool parsed = parser.parse();
    parser.setDelegate(nullptr);
    // A document cut short or otherwise broken is a failed download: rates collected
    // before the break are not trusted.
    if (!parsed || !m_documentEnded)
        return false;
    NWData &store = NWData::shared();
    bool taken = false;
    for (auto it = m_xmlExchange.cbegin(); it != m_xmlExchange.cend(); ++it) {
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

void ReferenceRateDownload::parserDidStartDocument(http::XMLParser &)
{
    m_xmlExchange.clear();
}

void ReferenceRateDownload::didStartElement(http::XMLParser &, const QString &, const QString &,
                                            const QString &qualifiedName, const QMap<QString, QString> &attributes)
{
    if (qualifiedName != QLatin1String("Cube") || attributes.size() != 2)
        return;
    const auto currency = attributes.constFind(QStringLiteral("currency"));
    const auto rate = attributes.constFind(QStringLiteral("rate"));
    if (currency == attributes.cend() || rate == attributes.cend())
        return;
    m_xmlExchange.insert(*currency, *rate);
}

void ReferenceRateDownload::parserDidEndDocument(http::XMLParser &)
{
    m_documentEnded = true;
}

/*
 * Runs a refresh as a chain of asynchronous requests, each step started from the handler of the
 * one before: the euro list, then gold, then bitcoin. A euro list that fails, or comes up short
 * twice, stops the chain, while a missing gold or bitcoin price lets it go on. The callbacks in
 * flight share one Cycle, and their hold on it is what keeps the cycle counted as running. Rates
 * reach both m_baseCurrencyExchange and the store, and all requests leave through get(), which
 * applies the host, key and redirect rules.
 */
#include "exchange/ExchangeRates.h"

#include "exchange/RateAnswerSerializer.h"
#include "exchange/RateServiceDecoder.h"
#include "exchange/RateSource.h"
#include "http/HTTPRequestOperation.h"
#include "model/CurrencyTable.h"
#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "model/RateTable.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "platform/UserLocale.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

// What one cycle carries from step to step.
struct ExchangeRates::Cycle {
    // Set once the previous day's list has been asked for, so that a second short list ends the
    // cycle.
    bool datedTried = false;
    // Found out in the euro step and read again in the last one, where it decides whether
    // UpdatedNotification is posted.
    bool baseFound = false;
};

ExchangeRates::ExchangeRates(platform::Preferences &preferences, platform::NotificationCenter &center, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_center(center)
{
}

ExchangeRates::~ExchangeRates() = default;

ExchangeRates &ExchangeRates::shared()
{
    // Held through a pointer that nothing here deletes, so no destructor runs during static
    // teardown, when the Qt application object may already be gone.
    static ExchangeRates *instance =
        new ExchangeRates(platform::Preferences::standard(), platform::NotificationCenter::defaultCenter());
    return *instance;
}

void ExchangeRates::runTimedCode()
{
    fetchRates();
}

QString ExchangeRates::baseCurrencyCode()
{
    const NWData &store = NWData::shared();
    if (store.appData() && store.appData()->baseCurrency())
        return *store.appData()->baseCurrency();
    // The locale is asked only while the cache is empty; processWSXExchangeResult refreshes the
    // cache on each complete list.
    if (m_systemBaseCurrency.isEmpty())
        m_systemBaseCurrency = platform::UserLocale::currencyCode();
    return m_systemBaseCurrency;
}

void ExchangeRates::fetchRates()
{
    // Without a base currency no rate can be expressed in it: nothing is asked for.
    if (baseCurrencyCode().isEmpty())
        return;
    // After this function returns only the pending callbacks hold the cycle, so every step must
    // capture it or cycleRunning() turns false too early.
    const CyclePtr cycle = std::make_shared<Cycle>();
    // Ended cycles are dropped at each start, which keeps the list from growing with every
    // refresh.
    std::erase_if(m_cycles, [](const std::weak_ptr<Cycle> &c) { return c.expired(); });
    m_cycles.push_back(cycle);
    GetExchangeRates(cycle, false);
}

bool ExchangeRates::cycleRunning() const
{
    return std::any_of(m_cycles.begin(), m_cycles.end(), [](const std::weak_ptr<Cycle> &c) { return !c.expired(); });
}

void ExchangeRates::GetExchangeRates(const CyclePtr &cycle, bool useYesterday)
{
    QString path = QStringLiteral("/xchange/xrate/eur");
    if (useYesterday) {
        // Month and day go in without leading zeros: on 6 March 2024 the path ends in "/2024/3/5".
        const QDate yesterday = platform::Clock::current().now().date().addDays(-1);
        path += QStringLiteral("/%1/%2/%3").arg(yesterday.year()).arg(yesterday.month()).arg(yesterday.day());
    }
    // The list is made into the finished table on the parsing pool, for the inputs of now;
    // the handler makes it again only if they changed while the request ran.
    const EuroRateTable::Inputs inputs = conversionInputs();
    get(preference(ServiceBaseURLKey), path, true,
        [inputs](const QVariant &json, QString *error) {
            // Runs on the parsing pool, so it works from the captured copy of the inputs and
            // touches no member of this object.
            const std::optional<WSXEResponse> response = RateServiceDecoder::euroRates(json, error);
            if (!response)
                return QVariant();
            const std::optional<EuroRateTable> table = EuroRateTable::make(response->values, inputs, error);
            return table ? QVariant::fromValue(*table) : QVariant();
        },
        [this, cycle](const std::optional<QVariant> &object, const QString &error) {
            euroRatesResponseHandler(cycle, object ? std::optional(object->value<EuroRateTable>()) : std::nullopt,
                                     error);
        });
}

void ExchangeRates::euroRatesResponseHandler(const CyclePtr &cycle, const std::optional<EuroRateTable> &table,
                                             const QString &error)
{
    // The chain stops here: gold and bitcoin are not asked for, and the rates already installed
    // stay as they are.
    if (!table) {
        endCycleUnknown(error);
        return;
    }
    if (table->listedCount() < CompleteListSize) {
        // One look at the previous day per cycle: a service that keeps answering short
        // lists must not be asked again and again.
        if (cycle->datedTried) {
            endCycleUnknown(platform::localized("The exchange-rate service answered an incomplete list."));
            return;
        }
        // Set before asking again, since the answer comes back to this same handler with the same
        // cycle.
        cycle->datedTried = true;
        GetExchangeRates(cycle, true);
        // Posted while the dated request is still pending, so observers may get this and later
        // UpdatedNotification from one cycle. No error text is stored for it.
        m_center.post(DoneUnknownNotification);
        return;
    }
    processWSXExchangeResult(cycle, *table);
}

void ExchangeRates::endCycleUnknown(const QString &error)
{
    // Stored before the post, so an observer can read lastRatesError() from its handler. A later
    // successful cycle does not clear it.
    m_lastRatesError = error;
    m_center.post(DoneUnknownNotification);
}

EuroRateTable::Inputs ExchangeRates::conversionInputs()
{
    // Filled by position: the order must match the members of EuroRateTable::Inputs, where
    // swapping the two prices would still compile.
    return {baseCurrencyCode(), m_goldToBase, m_goldBase, m_bitcoinToBase, m_bitcoinBase};
}

void ExchangeRates::processWSXExchangeResult(const CyclePtr &cycle, const EuroRateTable &made)
{
    // Picks up a system currency changed since the last list; baseCurrencyCode() alone would go on
    // answering the cached one.
    m_systemBaseCurrency = platform::UserLocale::currencyCode();
    const EuroRateTable::Inputs inputs = conversionInputs();
    if (inputs.base.isEmpty())
        return;
    // A base chosen or a price received while the request ran: made again, here.
    const EuroRateTable table = made.inputs() == inputs ? made : made.convertedFor(inputs);
    // Taken from the table as converted for the present inputs, since a base changed during the
    // request may be listed where the old one was not, or the reverse.
    cycle->baseFound = table.baseFound();
    if (!cycle->baseFound) {
        // Only this map is emptied; the store's rows keep the rates they had.
        m_baseCurrencyExchange.clear();
    } else {
        // Only the store's rows take a rate: one look-up each, however long the list.
        m_baseCurrencyExchange = table.inBase();
        NWData &store = NWData::shared();
        // A separate list of the codes, so that apply() may update the store while the loop runs.
        const QStringList rows = store.exchangeRates().keys();
        for (const QString &code : rows) {
            // A row the list does not price is passed over and keeps its present rate.
            const auto rate = m_baseCurrencyExchange.constFind(code);
            if (rate != m_baseCurrencyExchange.cend())
                apply(code, *rate);
        }
    }
    m_supportsForeignCurrencies = cycle->baseFound;
    // Asked for even when the list did not price the base, because the gold and bitcoin prices are
    // requested in the base directly.
    getGoldExchange(cycle, [this, cycle] { afterGoldExchange(cycle); });
}

void ExchangeRates::getGoldExchange(const CyclePtr &, const std::function<void()> &completion)
{
    const QString base = baseCurrencyCode();
    // Gold priced in gold is 1 by definition, so no request is sent and the chain goes straight
    // on.
    if (base == CurrencyTable::GoldCode) {
        takePrice(base, 1.0, m_goldToBase, m_goldBase, base);
        completion();
        return;
    }
    get(preference(ServiceBaseURLKey), QStringLiteral("/xchange/xrate/xau/") + base, true,
        [](const QVariant &json, QString *error) {
            const std::optional<WSXESingleResponse> gold = RateServiceDecoder::goldPrice(json, error);
            return gold ? QVariant(gold->exchangeRate) : QVariant();
        },
        [this, base, completion](const std::optional<QVariant> &price, const QString &) {
            // Without an answer the last price and its base stay, ready for the next conversion.
            // The completion below runs either way, or the bitcoin step would not start.
            if (price)
                takePrice(CurrencyTable::GoldCode, price->toDouble(), m_goldToBase, m_goldBase, base);
            completion();
        });
}

void ExchangeRates::afterGoldExchange(const CyclePtr &cycle)
{
    getBTCExchange(cycle, [this, cycle](bool applied) { afterBTCExchange(cycle, applied); });
}

void ExchangeRates::getBTCExchange(const CyclePtr &, const std::function<void(bool)> &completion)
{
    const QString base = baseCurrencyCode();
    if (base == CurrencyTable::BitcoinCode) {
        takePrice(base, 1.0, m_bitcoinToBase, m_bitcoinBase, base);
        // Answers false because no price was received, so BitcoinUpdatedNotification is not posted
        // for a bitcoin base.
        completion(false);
        return;
    }
    get(preference(BitcoinBaseURLKey), QStringLiteral("/v1/bpi/currentprice/%1.json").arg(base), false,
        [base](const QVariant &json, QString *error) {
            // Looked up under the code the request was sent with.
            const std::optional<double> price = RateServiceDecoder::bitcoinPrice(json, base);
            if (!price && error)
                *error = QStringLiteral("The answer holds no price for %1.").arg(base);
            return price ? QVariant(*price) : QVariant();
        },
        [this, base, completion](const std::optional<QVariant> &price, const QString &) {
            // True only when an answer came and takePrice() found it usable; a refused price
            // therefore posts no bitcoin notification.
            completion(price
                       && takePrice(CurrencyTable::BitcoinCode, price->toDouble(), m_bitcoinToBase, m_bitcoinBase, base));
        });
}

void ExchangeRates::afterBTCExchange(const CyclePtr &cycle, bool bitcoinApplied)
{
    // Without a priced base the flag keeps its earlier value; nothing in this class sets it back
    // to false.
    if (cycle->baseFound) {
        m_currenciesAreUpToDate = true;
        m_center.post(UpdatedNotification);
    }
    // Independent of the euro list: bitcoin can be announced alone, or after UpdatedNotification
    // in the same cycle.
    if (bitcoinApplied)
        m_center.post(BitcoinUpdatedNotification);
}

bool ExchangeRates::takePrice(const QString &code, double price, double &kept, QString &keptBase, const QString &base)
{
    // Kept even when it is no price, so the next cycle re-applies nothing stale.
    kept = price;
    // Checked before the division below. A refused price leaves keptBase, the map and the store
    // untouched.
    if (!RateTable::isUsableRate(price))
        return false;
    keptBase = base;
    // The price is turned round to match the euro table's direction: 2000 base units per ounce
    // becomes 1 / 2000 = 0.0005 ounces per base unit.
    m_baseCurrencyExchange.insert(code, 1.0 / price);
    apply(code, 1.0 / price);
    return true;
}

void ExchangeRates::apply(const QString &code, double rate)
{
    // The one place where this class writes a rate to the store.
    NWData::shared().updateExchangeRateFromWSX(code, rate);
}

QString ExchangeRates::preference(const QString &key) const
{
    // A missing preference and one of blanks alone both come out empty, which get() treats as not
    // configured.
    return m_preferences.stringValue(key).value_or(QString()).trimmed();
}

void ExchangeRates::get(const QString &baseURL, const QString &path, bool withKey, const Decode &decode,
                        const Answer &answer)
{
    const QString key = preference(ServiceKeyKey);
    // The request can outlive this object. The callers' answers capture a bare `this`, so each
    // path checks the guard before calling them.
    QPointer<ExchangeRates> self(this);
    const auto endUnasked = [self, answer](const QString &reason) {
        // The step ends as a failed request does, from the main loop as an answer would.
        platform::runOnMainThreadLater([self, answer, reason] {
            if (self)
                answer(std::nullopt, reason);
        });
    };
    // The bitcoin request passes withKey as false and so needs only its host.
    if (baseURL.isEmpty() || (withKey && key.isEmpty())) {
        endUnasked(platform::localized("No exchange-rate service is configured."));
        return;
    }
    QString address = baseURL;
    // The paths begin with a slash, so all trailing ones are cut from the base to avoid a doubled
    // slash in the joined address.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    const QUrl url(address + path);
    QString refusal;
    if (!m_source.admits(url, &refusal)) {
        endUnasked(refusal);
        return;
    }
    // A redirect is followed within the configured scheme, host and port only: the key
    // goes nowhere else, and no other host's rates are taken.
    RateSource::Headers headers;
    if (withKey)
        headers = {{"x-api-key", key.toUtf8()}, {"Accept", "application/json"}};
    auto operation =
        m_source.operation(url, m_timeout, MaximumAnswerLength, RateSource::Redirects::SameOrigin, headers);
    // Status 200 to 299, any content type: only whether the body is JSON counts.
    operation->setResponseSerializer(RateAnswerSerializer::json(decode));
    operation->setCompletionBlockWithSuccess(
        [self, answer](const std::shared_ptr<http::HTTPRequestOperation> &, const QVariant &object) {
            if (!self)
                return;
            // An invalid QVariant is handed on as nothing, so the steps have one form of failure
            // to test for.
            if (!object.isValid())
                answer(std::nullopt, platform::localized("The exchange-rate service did not answer JSON."));
            else
                answer(object, QString());
        },
        [self, answer](const std::shared_ptr<http::HTTPRequestOperation> &failed, const platform::Error &error) {
            if (self)
                answer(std::nullopt, self->m_source.failureReason(*failed, error));
        });
    // Started last, once the serializer and both completion blocks are in place.
    operation->start();
}

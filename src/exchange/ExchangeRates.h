#pragma once

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include "exchange/EuroRateTable.h"
#include "exchange/RateServiceRecords.h"
#include "exchange/RateSource.h"
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NWData;

namespace platform {
class NotificationCenter;
class Preferences;
} // namespace platform

// The rate service: one cycle fetches euro rates, the gold price and the bitcoin price, in
// that order, and applies each rate it obtains to the store's rate table in base-currency
// terms. The reference-rate download starts a cycle each time it starts itself; the
// service keeps no flag of its own. Every answer is handled on the main thread.
//
// The hosts and the key are preferences, since no particular service is built in: a step
// whose host is empty (or, for the two service steps, whose key is empty) sends nothing
// and ends as its failure does; so does a host that RateSource refuses (not https), and
// a redirect away from the configured scheme, host and port is not followed, so the key
// goes to the configured host only. Answers are bounded (MaximumAnswerLength) and parsed
// and decoded on the client's parsing pool: the euro list arrives on the main thread as a
// finished table (a list giving one code two different rates is refused whole), and the
// main thread only installs it.
class ExchangeRates : public QObject {
    Q_OBJECT
public:
    static inline const QString ServiceBaseURLKey = QStringLiteral("ExchangeRateServiceBaseURL");
    static inline const QString ServiceKeyKey = QStringLiteral("ExchangeRateServiceKey");
    static inline const QString BitcoinBaseURLKey = QStringLiteral("BitcoinPriceIndexBaseURL");

    static inline const QString DoneUnknownNotification = QStringLiteral("doneGettingExchangeRatesSuccessUnknown");
    static inline const QString UpdatedNotification = QStringLiteral("exchangeRateUpdatedNotification");
    static inline const QString BitcoinUpdatedNotification = QStringLiteral("bitcoinRateUpdatedNotification");
    static inline const QString GoldUpdatedNotification = QStringLiteral("goldRateUpdatedNotification");

    // A euro list shorter than this is incomplete: the previous day's list is asked for.
    static constexpr int CompleteListSize = 59;
    static constexpr qint64 MaximumAnswerLength = 1 << 20;

    // Over the shared store (read at each use, so a test may install another).
    ExchangeRates(platform::Preferences &preferences, platform::NotificationCenter &center, QObject *parent = nullptr);
    ~ExchangeRates() override;

    // The application's instance: standard preferences and the default centre.
    static ExchangeRates &shared();

    // Starts one cycle. It prints nothing: a desktop application leaves no line on the
    // terminal at every refresh.
    void runTimedCode();

    // The store's base currency, else the locale's currency (cached in SystemBaseCurrency);
    // "" when neither names one.
    QString baseCurrencyCode();

    const QString &SystemBaseCurrency() const { return m_systemBaseCurrency; }
    double BitcoinToBase() const { return m_bitcoinToBase; }
    double GOLDToBase() const { return m_goldToBase; }
    bool CurrenciesAreUpToDate() const { return m_currenciesAreUpToDate; }
    bool SupportsForeignCurrencies() const { return m_supportsForeignCurrencies; }
    const QString &lastRatesError() const { return m_lastRatesError; }
    // Whether a cycle started by runTimedCode still has a step to take (an answer to wait
    // for, or one to handle).
    bool cycleRunning() const;
    // The rates the last cycle applied, in units of the code per one base unit.
    const QMap<QString, double> &baseCurrencyExchange() const { return m_baseCurrencyExchange; }

    // Seconds each request may take (60 unless set).
    void setTimeoutInterval(double seconds) { m_timeout = seconds; }

    // The rules and the refusal ledger of every rate road; the reference download asks
    // through it too, so a host both roads use is named in the log once.
    RateSource &rateSource() { return m_source; }

private:
    struct Cycle;
    using CyclePtr = std::shared_ptr<Cycle>;
    // An answer: the decoded body, or nothing with the reason.
    using Answer = std::function<void(const std::optional<QVariant> &object, const QString &error)>;
    // Turns the parsed JSON into the finished record (off the main thread), or answers an
    // invalid QVariant with the reason.
    using Decode = std::function<QVariant(const QVariant &json, QString *error)>;

    void fetchRates();
    void GetExchangeRates(const CyclePtr &cycle, bool useYesterday);
    void euroRatesResponseHandler(const CyclePtr &cycle, const std::optional<EuroRateTable> &table, const QString &error);
    void endCycleUnknown(const QString &error);
    void processWSXExchangeResult(const CyclePtr &cycle, const EuroRateTable &table);
    void getGoldExchange(const CyclePtr &cycle, const std::function<void()> &completion);
    void afterGoldExchange(const CyclePtr &cycle);
    void getBTCExchange(const CyclePtr &cycle, const std::function<void(bool)> &completion);
    void afterBTCExchange(const CyclePtr &cycle, bool bitcoinApplied);

    // What the conversion of a euro list depends on now.
    EuroRateTable::Inputs conversionInputs();
    // Stores a received price (base units per ounce or coin) in `kept` and, when it is a
    // price, applies it to `code` and notes the base it came in. Answers whether it applied.
    bool takePrice(const QString &code, double price, double &kept, QString &keptBase, const QString &base);
    void apply(const QString &code, double rate);

    // A JSON GET; `withKey` adds the service's key and the JSON Accept header.
    void get(const QString &baseURL, const QString &path, bool withKey, const Decode &decode, const Answer &answer);
    QString preference(const QString &key) const;

    platform::Preferences &m_preferences;
    platform::NotificationCenter &m_center;
    double m_timeout = 60.0;

    QString m_systemBaseCurrency;
    double m_bitcoinToBase = 1.0;
    double m_goldToBase = 1.0;
    // The base currency each price was received in; empty while none was.
    QString m_bitcoinBase;
    QString m_goldBase;
    bool m_currenciesAreUpToDate = false;
    bool m_supportsForeignCurrencies = false;
    QString m_lastRatesError;
    QMap<QString, double> m_baseCurrencyExchange;
    // The cycles started; a cycle has ended once nothing holds it any more.
    std::vector<std::weak_ptr<Cycle>> m_cycles;
    RateSource m_source;
};

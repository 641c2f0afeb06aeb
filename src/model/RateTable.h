#pragma once

#include "model/CurrencyTable.h"
#include "model/QLX_Currency.h"
#include "model/QLX_ExchangeRate.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

// The store's two currency tables: the supported currencies with their euro rates, and the
// rate table in base-currency units that every conversion reads. Rebuilt when the base
// currency or the euro rates change; single rates from the rate service are applied in place.
// Used on the main thread only; the two flags are atomic because other threads may peek.
class RateTable {
public:
    using Rates = QMap<QString, std::shared_ptr<QLX_ExchangeRate>>;

    RateTable();
    // A copy keeps the rows as they are now: a rebuild makes new rows, so a copy taken before
    // a change of base currency or archive can be put back should that change not be saved.
    RateTable(const RateTable &other);
    RateTable &operator=(const RateTable &other);

    // Whether `rate` may enter the table: a normal positive finite number whose reciprocal
    // is normal too. Zero, negatives, NaN, infinities and subnormals are refused, since a
    // rebuild divides by euro rates and a row stores the reciprocal of a service rate:
    // either would turn them into infinities or subnormals.
    static bool isUsableRate(double rate);
    // Base units per unit of `code` as the currency table starts them; 1 where none works.
    static double startingRate(const QString &base, const QString &code);

    const CurrencyTable::Currencies &supportedCurrencies() const { return m_supported; }
    const Rates &exchangeRates() const { return m_rates; }
    const QString &localCurrencyCode() const { return m_localCurrencyCode; }
    const std::shared_ptr<QLX_Currency> &localCurrency() const { return m_localCurrency; }
    bool supportsForeignCurrencies() const { return m_supportsForeignCurrencies; }
    bool exchangeRateIsUpToDate() const { return m_exchangeRateIsUpToDate; }
    void setExchangeRateIsUpToDate(bool upToDate) { m_exchangeRateIsUpToDate = upToDate; }
    // The day the reference feed's euro rates held now are of; invalid while no feed has
    // delivered any. Rebuilds keep it, since they keep the euro rates.
    QDate euroRatesDate() const { return m_euroRatesDate; }
    void setEuroRatesDate(QDate date) { m_euroRatesDate = date; }

    // The euro rates a feed delivered, by code (the euro itself is not listed): what is
    // kept across starts, so that a start without a network counts with the last rates.
    QMap<QString, double> deliveredEuroRates() const;
    // Takes euro rates delivered on an earlier run, of `day`, as if the feed had just
    // given them; codes that are not supported and rates that are not usable are left
    // out. Rebuild the table afterwards.
    void takeDeliveredEuroRates(const QMap<QString, double> &rates, QDate day);

    // How the last refresh of the reference rates ended: nothing while none has ended,
    // "" for a success, else why it failed in the user's words. Kept here so that a view
    // made after the refresh ended still shows its result.
    const std::optional<QString> &lastRefreshFailure() const { return m_lastRefreshFailure; }
    void setLastRefreshFailure(std::optional<QString> failure) { m_lastRefreshFailure = std::move(failure); }

    // Rebuilds for the base currency, or for the locale's currency when there is no base
    // (empty text), and marks the rates as not current.
    void setExchangeRates(const QString &baseCurrency, const QString &localeCurrencyCode);
    // Knows the currency amounts are converted into (the base, else the locale's) before any
    // rate is known: foreign categories can be made and typed in at once, every foreign
    // amount asking for its rate until rates arrive. The table stays empty.
    void setCurrencyWithoutRates(const QString &baseCurrency, const QString &localeCurrencyCode);
    // Rebuilds for a newly chosen base currency; does nothing without one.
    void exchangeRateUpdateOnBaseCurrencyChange(const QString &baseCurrency);
    // Rebuilds from the euro rates after the reference feed stored them. Rates that the rate
    // service set after the feed last priced that currency (always so for gold and bitcoin,
    // which the feed never carries) are kept: they are the later word.
    void recalculateRates(const QString &baseCurrency);

    // Stores a euro rate read from the reference feed ("." as decimal separator). A text
    // that is not a number, or a rate that is not usable, is ignored so that no rebuild
    // divides by it. Returns whether the rate was taken.
    bool setExchangeRateFor(const QString &code, const QString &rateText);
    // Applies a rate-service rate (units of `code` per one base unit) to an existing row as
    // its reciprocal. Any usable rate is taken: a price of a hundred thousand base units or
    // more (bitcoin) is a tiny rate, not a wrong one. Returns whether it was taken.
    bool updateExchangeRateFromWSX(const QString &code, double rate);

    // Base-currency units per one unit of `code`; 1.0 for the base itself and unknown codes.
    double getExchangeRateFor(const QString &code) const;
    std::shared_ptr<QLX_Currency> currencyFromCode(const QString &code) const;
    // Whether the row of `code` holds a price that a source delivered: the rate service
    // priced it in this base, or the feed (now or on an earlier run) gave the euro rates of
    // both it and the base. The built-in euro rates of the currency table are only
    // starting values, never a price: converting with one would show a made-up value as
    // the user's money.
    bool hasSourcedRate(const QString &code) const;

private:
    void clearRates();
    void buildRowsFor(const QString &code);
    // A new table for `code`, or an empty one (and no foreign currencies) when it is not
    // supported; the row of the last supported code stays the local currency then.
    void rebuildFor(const QString &code);

    CurrencyTable::Currencies m_supported;
    Rates m_rates;
    QString m_localCurrencyCode;
    std::shared_ptr<QLX_Currency> m_localCurrency;
    std::atomic<bool> m_supportsForeignCurrencies = false;
    std::atomic<bool> m_exchangeRateIsUpToDate = false;
    QDate m_euroRatesDate;
    // The code the rows in m_rates were built for.
    QString m_ratesBuiltFor;
    // Codes whose row holds a rate-service rate newer than the feed's euro rate.
    QSet<QString> m_serviceRatedCodes;
    // Codes whose euro rate a feed delivered; the euro is one euro without any feed.
    QSet<QString> m_deliveredEuroCodes;
    // Rows whose rate, worked out from two delivered euro rates each in range, was not one
    // (1e300 / 1e-300): they hold the table's starting rate and count as given by no source.
    QSet<QString> m_unworkableCodes;
    std::optional<QString> m_lastRefreshFailure;
};

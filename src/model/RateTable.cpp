/*
 * Works out each supported currency's rate in base units from two euro rates and remembers where
 * the rates came from. Euro rates, from the feed or an earlier run, change only the supported
 * currencies; a rebuild must follow before conversions see them. Service rates go straight into an
 * existing row and outlive only a recalculation for the same base. The sets of codes must change
 * together with the rows, since hasSourcedRate tells a price from a starting value by them.
 */
#include "model/RateTable.h"

#include <QLocale>
#include <cmath>

// The first test refuses negatives, which isnormal alone would accept. The last one refuses 1e308,
// for example: it is normal, but its reciprocal 1e-308 is subnormal.
bool RateTable::isUsableRate(double rate)
{
    return rate > 0.0 && std::isnormal(rate) && std::isnormal(1.0 / rate);
}

double RateTable::startingRate(const QString &base, const QString &code)
{
    // Zero stands for "code not found". Either one left at zero makes the rate 0, which is not
    // usable, so the result is 1.
    double baseUnits = 0.0;
    double codeUnits = 0.0;
    for (const CurrencyTable::Row &row : CurrencyTable::rows()) {
        if (base == QLatin1String(row.code))
            baseUnits = row.unitsPerEuro;
        if (code == QLatin1String(row.code))
            codeUnits = row.unitsPerEuro;
    }
    const double rate = codeUnits > 0.0 ? baseUnits / codeUnits : 0.0;
    return isUsableRate(rate) ? rate : 1.0;
}

// The euro counts as delivered from the start, so with a euro base only the other currency needs a
// feed rate.
RateTable::RateTable()
    : m_supported(CurrencyTable::makeSupportedCurrencies())
    , m_deliveredEuroCodes{QStringLiteral("EUR")}
{
}

// Written by hand because atomics cannot be copied.
RateTable::RateTable(const RateTable &other)
{
    *this = other;
}

// A new member must be added here, or copies will lack it. The maps copy pointers: both tables
// hold the same row objects until a rebuild replaces those in m_rates, while the supported
// currencies, changed in place, stay common to both.
RateTable &RateTable::operator=(const RateTable &other)
{
    if (this == &other)
        return *this;
    m_supported = other.m_supported;
    m_rates = other.m_rates;
    m_localCurrencyCode = other.m_localCurrencyCode;
    m_localCurrency = other.m_localCurrency;
    m_supportsForeignCurrencies = other.m_supportsForeignCurrencies.load();
    m_exchangeRateIsUpToDate = other.m_exchangeRateIsUpToDate.load();
    m_euroRatesDate = other.m_euroRatesDate;
    m_ratesBuiltFor = other.m_ratesBuiltFor;
    m_serviceRatedCodes = other.m_serviceRatedCodes;
    m_deliveredEuroCodes = other.m_deliveredEuroCodes;
    m_unworkableCodes = other.m_unworkableCodes;
    m_lastRefreshFailure = other.m_lastRefreshFailure;
    return *this;
}

// Empties the rows together with the sets that describe them. The euro rates, their codes and
// their day stay, as they do not depend on the base.
void RateTable::clearRates()
{
    m_rates.clear();
    m_ratesBuiltFor.clear();
    m_serviceRatedCodes.clear();
    m_unworkableCodes.clear();
}

void RateTable::buildRowsFor(const QString &code)
{
    // E(code) / E(other): base units per unit of the other currency. Every euro rate in
    // the table is usable (setExchangeRateFor guards it), yet the ratio of two of them need
    // not be (1e300 / 1e-300 is no number): a rate worked out passes the guard a delivered
    // one does, and one that fails it is no rate any source gave.
    const double baseUnitsPerEuro = m_supported.value(code)->exchangeRate();
    for (auto it = m_supported.cbegin(); it != m_supported.cend(); ++it) {
        // The base gets no row; getExchangeRateFor answers 1.0 for it.
        if (it.key() == code)
            continue;
        double rate = baseUnitsPerEuro / it.value()->exchangeRate();
        if (!isUsableRate(rate)) {
            m_unworkableCodes.insert(it.key());
            rate = startingRate(code, it.key());
        }
        m_rates.insert(it.key(), std::make_shared<QLX_ExchangeRate>(it.key(), rate));
    }
    m_ratesBuiltFor = code;
}

void RateTable::rebuildFor(const QString &code)
{
    clearRates();
    m_supportsForeignCurrencies = false;
    if (const auto row = m_supported.value(code)) {
        m_localCurrency = row;
        m_supportsForeignCurrencies = true;
        buildRowsFor(code);
    }
}

// Drops service rates even when the base stays the same, unlike recalculateRates.
void RateTable::setExchangeRates(const QString &baseCurrency, const QString &localeCurrencyCode)
{
    m_localCurrencyCode = baseCurrency.isEmpty() ? localeCurrencyCode : baseCurrency;
    rebuildFor(m_localCurrencyCode);
    m_exchangeRateIsUpToDate = false;
}

void RateTable::setCurrencyWithoutRates(const QString &baseCurrency, const QString &localeCurrencyCode)
{
    clearRates();
    m_localCurrencyCode = baseCurrency.isEmpty() ? localeCurrencyCode : baseCurrency;
    // An unsupported code makes the local currency null here, whereas rebuildFor keeps the
    // previous one.
    m_localCurrency = m_supported.value(m_localCurrencyCode);
    m_supportsForeignCurrencies = m_localCurrency != nullptr;
    m_exchangeRateIsUpToDate = false;
}

void RateTable::exchangeRateUpdateOnBaseCurrencyChange(const QString &baseCurrency)
{
    if (!baseCurrency.isEmpty())
        rebuildFor(baseCurrency);
}

void RateTable::recalculateRates(const QString &baseCurrency)
{
    if (!m_supportsForeignCurrencies)
        return;
    const QString code = baseCurrency.isEmpty() ? m_localCurrencyCode : baseCurrency;

    // Service rates are in units of the base they were fetched for; they only carry over
    // to a table for that same base.
    QMap<QString, double> kept;
    // Must come before clearRates, which empties both the rows and the service codes read here.
    // After setCurrencyWithoutRates no base is recorded, so nothing is kept and this call fills
    // the table for the first time.
    if (code == m_ratesBuiltFor) {
        for (const QString &rated : std::as_const(m_serviceRatedCodes)) {
            if (const auto row = m_rates.value(rated))
                kept.insert(rated, row->exchangeRate());
        }
    }

    clearRates();
    if (const auto row = m_supported.value(code)) {
        m_localCurrency = row;
        buildRowsFor(code);
        for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
            // The row exists: each kept code had one for this same base, and the supported
            // currencies have not changed since.
            m_rates.value(it.key())->setExchangeRate(it.value());
            m_serviceRatedCodes.insert(it.key());
            // The rebuild may have just marked the code unworkable, but its row now holds a
            // service price.
            m_unworkableCodes.remove(it.key());
        }
    }
}

// Changes the euro rate only; the row in m_rates keeps its old value until the next rebuild.
bool RateTable::setExchangeRateFor(const QString &code, const QString &rateText)
{
    const auto row = m_supported.value(code);
    if (!row)
        return false;
    bool ok = false;
    const double rate = QLocale::c().toDouble(rateText.trimmed(), &ok);
    if (!ok || !isUsableRate(rate))
        return false;
    row->setExchangeRate(rate);
    m_deliveredEuroCodes.insert(code);
    // The feed has now spoken later than the rate service for this currency.
    m_serviceRatedCodes.remove(code);
    return true;
}

QMap<QString, double> RateTable::deliveredEuroRates() const
{
    QMap<QString, double> rates;
    for (const QString &code : m_deliveredEuroCodes) {
        const auto row = m_supported.value(code);
        if (row && code != QLatin1String("EUR"))
            rates.insert(code, row->exchangeRate());
    }
    return rates;
}

// Leaves the service codes alone, unlike setExchangeRateFor, so a recalculation still prefers a
// service rate to these older ones.
void RateTable::takeDeliveredEuroRates(const QMap<QString, double> &rates, QDate day)
{
    bool taken = false;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        const auto row = m_supported.value(it.key());
        if (!row || it.key() == QLatin1String("EUR") || !isUsableRate(it.value()))
            continue;
        row->setExchangeRate(it.value());
        m_deliveredEuroCodes.insert(it.key());
        taken = true;
    }
    // If every rate was refused, the old day stays, as it still describes the rates held.
    if (taken)
        m_euroRatesDate = day;
}

bool RateTable::updateExchangeRateFromWSX(const QString &code, double rate)
{
    const auto row = m_rates.value(code);
    if (!row || !isUsableRate(rate))
        return false;
    // 0.00001 units per base unit is stored as 100000 base units per unit.
    row->setExchangeRate(1.0 / rate);
    m_serviceRatedCodes.insert(code);
    m_unworkableCodes.remove(code);
    return true;
}

// While the table is empty, supported currencies get 1.0 too, so only hasSourcedRate tells whether
// the result is a price.
double RateTable::getExchangeRateFor(const QString &code) const
{
    const auto row = m_rates.value(code);
    return row ? row->exchangeRate() : 1.0;
}

std::shared_ptr<QLX_Currency> RateTable::currencyFromCode(const QString &code) const
{
    return m_supported.value(code);
}

bool RateTable::hasSourcedRate(const QString &code) const
{
    // One unit of the base is one unit of the base, whatever any source says.
    if (!m_ratesBuiltFor.isEmpty() && code == m_ratesBuiltFor)
        return true;
    // Without a row there is no price, even if the euro rate was delivered, as after
    // setCurrencyWithoutRates.
    if (!m_rates.contains(code))
        return false;
    if (m_serviceRatedCodes.contains(code))
        return true;
    if (m_unworkableCodes.contains(code))
        return false;
    // The row is a ratio of two euro rates, so one built-in rate among them is enough to make it
    // no price.
    return m_deliveredEuroCodes.contains(code) && m_deliveredEuroCodes.contains(m_ratesBuiltFor);
}

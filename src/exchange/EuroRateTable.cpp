/*
 * Turns a list of per-euro rates into rates per unit of a chosen base currency. The per-euro
 * figures are kept beside the converted ones, so a change of base starts again from the received
 * numbers and adds no rounding from an earlier conversion.
 */
#include "exchange/EuroRateTable.h"

#include "model/CurrencyTable.h"
#include "model/RateTable.h"
#include "platform/Strings.h"

std::optional<EuroRateTable> EuroRateTable::make(const QList<XRate> &list, const Inputs &inputs, QString *error)
{
    EuroRateTable table;
    table.m_listed = int(list.size());
    for (const XRate &rate : list) {
        const auto earlier = table.m_perEuro.constFind(rate.code);
        // A repeated code with the same rate is accepted, though it still counts in m_listed;
        // differing rates reject the whole list.
        if (earlier != table.m_perEuro.cend() && *earlier != rate.rate) {
            if (error)
                *error = platform::localized("the service gives %1 two different rates").arg(rate.code);
            return std::nullopt;
        }
        table.m_perEuro.insert(rate.code, rate.rate);
    }
    table.m_inputs = inputs;
    table.convert();
    return table;
}

EuroRateTable EuroRateTable::convertedFor(const Inputs &inputs) const
{
    EuroRateTable table = *this;
    table.m_inputs = inputs;
    table.convert();
    return table;
}

void EuroRateTable::convert()
{
    m_inBase.clear();
    const QString &base = m_inputs.base;
    // A base listed with a rate that is not a price (0, negative, not finite, subnormal) is
    // as good as not listed: dividing by it would write nonsense into every row.
    const auto listed = m_perEuro.constFind(base);
    m_baseFound = listed != m_perEuro.cend() && RateTable::isUsableRate(*listed);
    if (!m_baseFound)
        return;
    const double b = *listed;
    // With USD as base at 1.25 per euro, EUR becomes 0.8 and a currency at 2.5 per euro becomes 2.
    m_inBase.insert(QStringLiteral("EUR"), 1.0 / b);
    for (auto it = m_perEuro.cbegin(); it != m_perEuro.cend(); ++it) {
        const double rate = it.value() / b;
        if (it.key() == base || !RateTable::isUsableRate(it.value()) || !RateTable::isUsableRate(rate))
            continue;
        m_inBase.insert(it.key(), rate);
    }
    // Runs after the loop so that a separately received price replaces the listed rate. A price of
    // 2000 base units is stored inverted, as 0.0005; one received in another base is ignored.
    const auto reapply = [&](const QString &code, double price, const QString &receivedIn) {
        if (receivedIn == base && RateTable::isUsableRate(price))
            m_inBase.insert(code, 1.0 / price);
    };
    reapply(CurrencyTable::GoldCode, m_inputs.goldToBase, m_inputs.goldBase);
    reapply(CurrencyTable::BitcoinCode, m_inputs.bitcoinToBase, m_inputs.bitcoinBase);
}

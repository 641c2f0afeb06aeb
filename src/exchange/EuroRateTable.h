#pragma once

#include "exchange/RateServiceRecords.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <optional>

// The rate service's euro list made into the finished table the main thread installs: the
// per-euro rates by code and, converted for one base currency, the rates in units per one
// base unit. Made on the client's parsing pool, so that a long list costs the main thread
// only a look-up per row of the store; a table made for inputs that have changed since is
// made again from its per-euro rates.
class EuroRateTable {
public:
    // What the conversion depends on besides the list: the base currency, and the last
    // gold and bitcoin prices with the base each came in (re-applied only in that base).
    struct Inputs {
        QString base;
        double goldToBase = 1.0;
        QString goldBase;
        double bitcoinToBase = 1.0;
        QString bitcoinBase;
        bool operator==(const Inputs &) const = default;
    };

    // One value per code: a list giving a code two different rates is refused whole
    // (nothing, with the reason in `error`), since which one is right cannot be told.
    static std::optional<EuroRateTable> make(const QList<XRate> &list, const Inputs &inputs, QString *error = nullptr);

    // The table converted for other inputs.
    EuroRateTable convertedFor(const Inputs &inputs) const;

    int listedCount() const { return m_listed; }
    const Inputs &inputs() const { return m_inputs; }
    // Whether the list priced the base currency (with a usable rate).
    bool baseFound() const { return m_baseFound; }
    // Units of each code per one base unit: "EUR", every usable listed code but the base,
    // and gold and bitcoin at their last prices; empty when the base was not found.
    const QMap<QString, double> &inBase() const { return m_inBase; }

private:
    void convert();

    int m_listed = 0;
    QMap<QString, double> m_perEuro;
    Inputs m_inputs;
    bool m_baseFound = false;
    QMap<QString, double> m_inBase;
};

Q_DECLARE_METATYPE(EuroRateTable)

#pragma once

#include "model/QLX_Currency.h"

#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

// The fixed table of currencies the application supports, with the euro rates it starts
// from until the first download replaces them. Rows are never added or removed at run time.
class CurrencyTable {
public:
    using Currencies = QMap<QString, std::shared_ptr<QLX_Currency>>;

    struct Row {
        const char *code;
        const char *symbol;  // UTF-8
        const char *fullName;
        double unitsPerEuro;
        const char *localeID; // "" where no locale is named
    };

    // Gold (troy ounces) and bitcoin: only the rate service prices them; the daily
    // reference-rate feed carries neither.
    static inline const QString GoldCode = QStringLiteral("XAU");
    static inline const QString BitcoinCode = QStringLiteral("XBT");

    // The 44 rows in the order the table is made.
    static const QList<Row> &rows();

    // A fresh table keyed by code; each call makes new rows with the starting rates.
    static Currencies makeSupportedCurrencies();

    // The locale identifier the table gives a currency: empty for none, and an empty
    // optional for a code that is not in the table.
    static std::optional<QString> localeIDFor(const QString &code);
};

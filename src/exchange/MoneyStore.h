#pragma once

#include <QString>
#include <optional>

// What the money formatter reads from the store, and nothing more. Every formatting call
// asks afresh, so a new base currency shows in the next text without any notification.
// The application reads the shared NWData; tests install a store of their own.
class MoneyStore {
public:
    virtual ~MoneyStore() = default;

    // The user's base currency code; empty when none was chosen. An empty code counts as
    // none, as it does for the store's own rate table: amounts then follow the user's
    // locale rather than showing no currency sign at all.
    virtual QString baseCurrency() const = 0;

    // The symbol of the store's supported-currency row for `code`; nothing when the code
    // has no row.
    virtual std::optional<QString> currencySymbol(const QString &code) const = 0;

    // The ICU locale identifier for writing amounts of `code`; never fails ("" is the
    // neutral locale).
    virtual QString localeForCurrency(const QString &code) const = 0;

    // The store in use: the one installed, else the shared NWData.
    static const MoneyStore &current();

    // Installs `store` for every later call (it must outlive its use); nullptr goes back
    // to the shared NWData.
    static void install(const MoneyStore *store);
};

#pragma once

#include "exchange/MoneyStore.h"

// The money formatter's view of the shared NWData: its base currency, the symbols of its
// supported currencies and the store's chain of locales for a currency code.
class NWDataMoneyStore : public MoneyStore {
public:
    QString baseCurrency() const override;
    std::optional<QString> currencySymbol(const QString &code) const override;
    QString localeForCurrency(const QString &code) const override;
};

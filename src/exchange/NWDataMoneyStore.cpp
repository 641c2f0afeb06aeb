#include "exchange/NWDataMoneyStore.h"

#include "exchange/MoneyFormatCache.h"
#include "platform/UserLocale.h"
#include "model/CurrencyLocale.h"
#include "model/NWData.h"

QString NWDataMoneyStore::baseCurrency() const
{
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (model && model->baseCurrency())
        return *model->baseCurrency();
    return QString();
}

std::optional<QString> NWDataMoneyStore::currencySymbol(const QString &code) const
{
    const std::shared_ptr<QLX_Currency> row = NWData::shared().currencyFromCode(code);
    if (!row)
        return std::nullopt;
    return row->Symbol();
}

QString NWDataMoneyStore::localeForCurrency(const QString &code) const
{
    // A supported currency's identifier is given to ICU as the store's row writes it: Qt
    // reads the neutral "" as its C locale, and ICU knows identifiers Qt does not.
    if (const std::shared_ptr<QLX_Currency> row = NWData::shared().currencyFromCode(code))
        return row->localeID();
    const QLocale locale = CurrencyLocale::findLocaleByCurrencyCode(code);
    if (locale.language() == QLocale::C) {
        // No locale uses the code: a locale made from the code alone keeps the code as
        // its currency, so the amount still shows which currency it is. Anything that is
        // not a currency code must not reach ICU's identifier syntax.
        return MoneyFormatCache::isCurrencyCode(code) ? QStringLiteral("@currency=") + code : QString();
    }
    return platform::UserLocale::icuIdentifier(locale);
}

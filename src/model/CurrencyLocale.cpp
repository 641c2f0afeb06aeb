#include "model/CurrencyLocale.h"

#include "model/CurrencyTable.h"
#include "platform/UserLocale.h"

#include <QHash>

namespace {

QString isoCurrencyOf(const QLocale &locale)
{
    return locale.currencySymbol(QLocale::CurrencyIsoCode);
}

// The first locale, in Qt's order, for every currency code some locale uses. Built once:
// asking every locale for its currency takes a moment and the answer never changes.
const QHash<QString, QLocale> &firstLocaleByCurrency()
{
    static const QHash<QString, QLocale> table = [] {
        QHash<QString, QLocale> byCode;
        const QList<QLocale> all = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale &locale : all) {
            const QString code = isoCurrencyOf(locale);
            if (!code.isEmpty() && !byCode.contains(code))
                byCode.insert(code, locale);
        }
        return byCode;
    }();
    return table;
}

} // namespace

QLocale CurrencyLocale::findLocaleByCurrencyCode(const QString &code)
{
    if (const std::optional<QString> localeID = CurrencyTable::localeIDFor(code))
        return QLocale(*localeID);

    // Of the many locales that share a currency (en_CA and fr_CA for the Canadian dollar),
    // the user's own reads most naturally to them.
    const QLocale user = platform::UserLocale::locale();
    if (!code.isEmpty() && isoCurrencyOf(user) == code)
        return user;
    const auto &byCode = firstLocaleByCurrency();
    if (const auto it = byCode.constFind(code); it != byCode.cend())
        return *it;
    return QLocale(code);
}

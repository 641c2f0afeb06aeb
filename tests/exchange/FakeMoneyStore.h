#pragma once

#include "exchange/MoneyStore.h"
#include "exchange/MoneyFormatCache.h"
#include "platform/UserLocale.h"

#include <QHash>

// A store with just what the money formatter reads, installed for one test's lifetime.
// It also pins the user's locale, so no test depends on the machine's.
class FakeMoneyStore : public MoneyStore {
public:
    struct Currency {
        QString symbol;
        QString localeId;
    };

    explicit FakeMoneyStore(QString userLocale = QStringLiteral("en_US"))
    {
        // A few rows as the store's supported-currency table has them.
        rows.insert(QStringLiteral("USD"), {QStringLiteral("$"), QStringLiteral("en-us")});
        rows.insert(QStringLiteral("GBP"), {QStringLiteral("£"), QStringLiteral("en-gb")});
        rows.insert(QStringLiteral("JPY"), {QStringLiteral("¥"), QStringLiteral("ja")});
        rows.insert(QStringLiteral("EUR"), {QStringLiteral("€"), QString()});
        rows.insert(QStringLiteral("XAU"), {QStringLiteral("oz"), QString()});
        rows.insert(QStringLiteral("XBT"), {QStringLiteral("B"), QString()});
        MoneyStore::install(this);
        platform::UserLocale::setOverride(userLocale);
    }
    ~FakeMoneyStore() override
    {
        MoneyStore::install(nullptr);
        platform::UserLocale::setOverride(std::nullopt);
    }

    QString baseCurrency() const override { return base; }
    std::optional<QString> currencySymbol(const QString &code) const override
    {
        if (!rows.contains(code))
            return std::nullopt;
        return rows.value(code).symbol;
    }
    QString localeForCurrency(const QString &code) const override
    {
        if (rows.contains(code))
            return rows.value(code).localeId;
        if (otherLocales.contains(code))
            return otherLocales.value(code);
        return QStringLiteral("@currency=") + code;
    }

    QString base;
    QHash<QString, Currency> rows;
    QHash<QString, QString> otherLocales; // codes some platform locale uses, outside the table
};

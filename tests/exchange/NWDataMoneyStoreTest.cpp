#include "exchange/MoneyFormatCache.h"
#include "exchange/NWCurrencyFormatter.h"
#include "exchange/NWDataMoneyStore.h"
#include "platform/UserLocale.h"
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The formatter against a real store of its own, installed as the shared one.
class FormatterOnStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<NWData>(folder.path(), preferences, center);
        NWData::setShared(store.get());
        store->getApplicationData();
        ASSERT_TRUE(store->appData());
        platform::UserLocale::setOverride(QStringLiteral("en_US"));
    }
    void TearDown() override
    {
        NWData::setShared(nullptr);
        platform::UserLocale::setOverride(std::nullopt);
    }
    void setBase(std::optional<QString> code)
    {
        store->appData()->setBaseCurrency(std::move(code));
        store->exchangeRateUpdateOnBaseCurrencyChange();
    }

    QTemporaryDir folder;
    platform::Preferences preferences{folder.filePath(QStringLiteral("prefs.ini"))};
    platform::NotificationCenter center;
    std::unique_ptr<NWData> store;
};

TEST_F(FormatterOnStore, LocalesFollowTheStoresChain)
{
    struct LocaleCase {
        const char *code;
        QString expected;
    };
    const LocaleCase cases[] = {
        // Rows of the supported table give their own identifiers, the neutral one for the
        // euro, gold and bitcoin.
        {"EUR", QString()},
        {"XAU", QString()},
        {"XBT", QString()},
        {"GBP", QStringLiteral("en-gb")},
        {"JPY", QStringLiteral("ja")},
        // A code nobody uses still yields a locale that carries it.
        {"QQQ", QStringLiteral("@currency=QQQ")},
    };
    for (const LocaleCase &c : cases) {
        EXPECT_EQ(NWCurrencyFormatter::findLocaleByCurrencyCode(QString::fromLatin1(c.code)), c.expected)
            << c.code;
    }
    // A code outside the table that platform locales use: one of them, whichever the
    // platform lists first, and its currency is that code.
    const QString vietnamese = NWCurrencyFormatter::findLocaleByCurrencyCode(QStringLiteral("VND"));
    EXPECT_FALSE(vietnamese.isEmpty());
    EXPECT_EQ(MoneyFormatCache::currencyCodeOfLocale(vietnamese), QStringLiteral("VND"));
}

TEST_F(FormatterOnStore, FormatsInTheStoresBaseCurrency)
{
    const NWCurrencyFormatter whole(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    setBase(QStringLiteral("USD"));
    EXPECT_EQ(whole.stringFromNumber(-1234.56), QStringLiteral("($1,235)"));
    EXPECT_DOUBLE_EQ(whole.valueForString(QStringLiteral("($1,234.56)")), -1234.56);

    setBase(QStringLiteral("GBP"));
    EXPECT_EQ(whole.stringFromNumber(1234.56), QStringLiteral("£1,235"));

    setBase(QStringLiteral("XAU"));
    EXPECT_EQ(whole.stringFromNumber(12.0), QStringLiteral(u"oz\u00A012"));

    // No base, or an empty one: the user's locale and its currency.
    platform::UserLocale::setOverride(QStringLiteral("en_GB"));
    setBase(std::nullopt);
    EXPECT_EQ(whole.stringFromNumber(-7.0), QStringLiteral("(£7)"));
    setBase(QString());
    EXPECT_EQ(whole.stringFromNumber(-7.0), QStringLiteral("(£7)"));
}

TEST_F(FormatterOnStore, CustomCurrencyBesideTheBase)
{
    setBase(QStringLiteral("USD"));
    NWCurrencyFormatter formatter(2, NWCurrencyFormatter::ApplicationNegativeFormat);
    formatter.setCustomCurrency(QStringLiteral("GBP"));
    EXPECT_EQ(formatter.stringFromNumber(-1234.56), QStringLiteral("(£1,234.56)"));
}

} // namespace

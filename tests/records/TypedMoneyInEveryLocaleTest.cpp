#include "RecordsFixture.h"

#include "exchange/MoneyFormatCache.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/CurrencyTable.h"
#include "platform/UserLocale.h"
#include "records/RecordEditorText.h"

#include <cmath>
#include <string>

namespace {

// The readers of typed money: the record editor's, for a row in the base currency and for
// a foreign row, and the goal field's.
class TypedMoney : public RecordsFixture {
protected:
    void TearDown() override
    {
        UserLocale::setOverride(QStringLiteral("en_US"));
        RecordsFixture::TearDown();
    }

    void pinLocale(const QLocale &locale)
    {
        UserLocale::setOverride(platform::UserLocale::icuIdentifier(locale));
        QLocale::setDefault(locale);
    }

    void useBase(const QString &code)
    {
        if (store().appData()->baseCurrency() != code)
            setBaseCurrency(code);
    }

    // What each reader makes of `text`, `code` being the row's or the base currency.
    struct Read {
        const char *reader;
        std::optional<double> value;
    };
    QList<Read> readAll(const QString &text, const QString &code)
    {
        QList<Read> reads;
        useBase(code);
        reads.append({"record editor, base row", RecordEditorText::readAmount(text, QString())});
        reads.append({"goal field", NWCurrencyFormatter().readTyped(text)});
        useBase(code == QLatin1String("EUR") ? QStringLiteral("USD") : QStringLiteral("EUR"));
        reads.append({"record editor, foreign row", RecordEditorText::readAmount(text, code)});
        return reads;
    }
};

bool inCurrencyTable(const QString &code)
{
    for (const CurrencyTable::Row &row : CurrencyTable::rows()) {
        if (code == QLatin1String(row.code))
            return true;
    }
    return false;
}

// Every locale the platform offers, with its country's own money texts as its currency
// formatter writes them, in the currency the locale uses (where the currency table has it)
// and in the euro: each reads as the number written, or is refused; never another number.
TEST_F(TypedMoney, EveryCountrysOwnMoneyTextReadsAsItsNumberOrIsRefused)
{
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    const double values[] = {1234, 250000, 1234.56, -1234.56, 0.5};
    int read = 0;
    int refused = 0;
    for (const QLocale &locale : locales) {
        const QString id = platform::UserLocale::icuIdentifier(locale);
        pinLocale(locale);
        QStringList codes{QStringLiteral("EUR")};
        const QString own = MoneyFormatCache::currencyCodeOfLocale(id);
        if (inCurrencyTable(own) && !codes.contains(own))
            codes.append(own);
        for (const QString &code : codes) {
            MoneyFormatCache::Spec countrys;
            countrys.localeId = id;
            countrys.currencyCode = code;
            const int digits = MoneyFormatCache::usualFractionDigits(code);
            for (const double value : values) {
                const QString text = MoneyFormatCache::format(countrys, value);
                ASSERT_FALSE(text.isEmpty()) << id.toStdString();
                // The number the text writes: the value at the currency's decimals.
                const double scale = std::pow(10.0, digits);
                const double written = std::nearbyint(value * scale) / scale;
                for (const Read &r : readAll(text, code)) {
                    if (!r.value) {
                        ++refused;
                        continue;
                    }
                    ++read;
                    EXPECT_TRUE(*r.value == value || std::fabs(*r.value - written) < 0.5 / scale)
                        << id.toStdString() << " " << code.toStdString() << " " << r.reader << ": \""
                        << text.toStdString() << "\" read as " << *r.value << ", not " << value;
                }
            }
        }
    }
    // Refusals are the exception: the texts of most countries read.
    EXPECT_GT(read, 20 * refused) << read << " read, " << refused << " refused";
}

// The texts people write in their countries, as the number they mean or, where their own
// conventions read them two ways, refused.
TEST_F(TypedMoney, CountriesOwnTextsReadAsTheyAreMeant)
{
    struct Case {
        const char *locale;
        const char *currency;
        const char *text;
        std::optional<double> meant;
    };
    const Case cases[] = {
        // Austria writes money with "." groups where Qt groups its numbers with a space.
        {"de_AT", "EUR", "€ 1.234", 1234.0},
        {"de_AT", "EUR", "€ 1.234,56", 1234.56},
        {"de_AT", "EUR", "1.234 €", 1234.0},
        {"de_AT", "EUR", "250.000", 250000.0},
        {"de_AT", "EUR", "€ 800.000", 800000.0},
        {"de_AT", "EUR", "12.345", 12345.0},
        {"de_AT", "EUR", "1 234,56", 1234.56},
        {"de_AT", "EUR", "1.5", 1.5},
        // English in Austria: Qt's marks are German, the money's English; a whole amount
        // with one mark reads two ways and is refused, one with both marks reads.
        {"en_AT", "EUR", "€1,234", std::nullopt},
        {"en_AT", "EUR", "€1.234", std::nullopt},
        {"en_AT", "EUR", "€1,234.56", 1234.56},
        {"en_AT", "EUR", "1.234,56", 1234.56},
        {"en_DE", "EUR", "€1,234.56", 1234.56},
        // Swiss French with the apostrophe and the franc.
        {"fr_CH", "CHF", "1'234.56", 1234.56},
        {"fr_CH", "CHF", "CHF 1'234.56", 1234.56},
        {"fr_CH", "CHF", "1\u2019234.56", 1234.56},
        {"fr_CH", "CHF", "1 234,56", 1234.56},
        // The yen and the yuan with their own signs and words, and full-width digits.
        {"ja_JP", "JPY", "1,234円", 1234.0},
        {"ja_JP", "JPY", "\uFF11\uFF0C\uFF12\uFF13\uFF14", 1234.0},
        {"ja_JP", "JPY", "\uFFE51,234", 1234.0},
        {"zh_CN", "CNY", "\uFFE51,234.56", 1234.56},
        {"zh_CN", "CNY", "1,234.56元", 1234.56},
        // Latin digits where the locale's own are Arabic-Indic.
        {"ar_SA", "SAR", "1,234.56", 1234.56},
        {"ar_EG", "EUR", "1,234.56", 1234.56},
        {"ar_EG", "EUR", "\u0661\u066C\u0662\u0663\u0664\u066B\u0665\u0666", 1234.56},
        // Turkish lira and Russian roubles with the words people write.
        {"tr_TR", "TRY", "1.234,56 TL", 1234.56},
        {"ru_RU", "RUB", "1 234,56 руб.", 1234.56},
        {"ru_RU", "RUB", "1 234,56 \u20BD", 1234.56},
        // The price form: a decimal mark and a dash for no cents.
        {"de_DE", "EUR", "1.234,-", 1234.0},
        {"de_AT", "EUR", "€ 1.234,-", 1234.0},
        {"de_DE", "EUR", "1.234,5,-", std::nullopt},
        {"de_DE", "EUR", "1234-", -1234.0},
    };
    for (const Case &c : cases) {
        pinLocale(QLocale(QString::fromLatin1(c.locale)));
        const QString text = QString::fromUtf8(c.text);
        for (const Read &r : readAll(text, QString::fromLatin1(c.currency)))
            EXPECT_EQ(r.value, c.meant) << c.locale << " " << r.reader << ": \"" << c.text << "\"";
    }
}

} // namespace

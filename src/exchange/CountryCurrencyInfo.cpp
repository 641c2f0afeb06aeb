/*
 * Builds the descriptive records for currencies and the table that looks them up by code. The rows
 * are held as plain C strings and become QString objects only while makeTable runs, each passing
 * through the five-argument constructor; gold is added last through the shorter one. Nothing is
 * cached or shared between calls, so a caller may alter its table without affecting another's.
 */
#include "exchange/CountryCurrencyInfo.h"

// The parameters run symbol, region, name, while the fields are declared symbol, name, local
// symbol, region. All are QString, so swapped arguments compile silently.
CountryCurrencyInfo::CountryCurrencyInfo(QString isoSymbol, QString regionCode, QString name,
                                         QString localSymbol, QString localeID)
    : ISOSymbol(std::move(isoSymbol)), Name(std::move(name)), LocalSymbol(std::move(localSymbol)),
      regionCode(std::move(regionCode)), localeID(std::move(localeID))
{
}

// Delegates with an empty locale, so both constructors fill the fields in one place.
CountryCurrencyInfo::CountryCurrencyInfo(QString isoSymbol, QString regionCode, QString name,
                                         QString localSymbol)
    : CountryCurrencyInfo(std::move(isoSymbol), std::move(regionCode), std::move(name),
                          std::move(localSymbol), QString())
{
}

// QMap orders by key, so iterating the result runs alphabetically by code and not in row order:
// AED comes out first although its row follows XBT.
QMap<QString, CountryCurrencyInfo> CountryCurrencyInfo::makeTable()
{
    struct Row {
        const char *iso;
        const char *region;
        const char *name;
        // Symbols and names may hold characters outside ASCII, as in "€" or "Króna", so both are
        // decoded as UTF-8 below; read as Latin-1, the three bytes of "€" would become three
        // characters. The other columns are plain ASCII.
        const char *symbol; // UTF-8
        const char *locale;
    };
    // The first block writes locale identifiers with "-", the last with "_"; both are
    // kept as they are, ICU reads either.
    static const Row rows[] = {
        {"AUD", "AU", "Australia - Dollar", "A$", "en-au"},
        {"BRL", "BR", "Brazil - Real", "R$", "pt-br"},
        {"BGN", "BG", "Bulgaria - Lev", "лв", "bg"},
        {"CAD", "CA", "Canada - Dollar", "C$", "en-ca"},
        {"CNY", "CN", "China - Yuan Renminbi", "¥", "zh-cn"},
        {"HRK", "HR", "Croatia - Kuna", "kn", "hr"},
        {"CZK", "CZ", "Czech Republic - Koruna", "Kč", "cs"},
        {"DKK", "DK", "Denmark - Krone", "kr", "da"},
        {"EUR", "EU", "European Union - Euro", "€", ""},
        {"HKD", "HK", "Hong Kong - Dollar", "HK$", "zh-hk"},
        {"HUF", "HU", "Hungary - Forint", "Ft", "hu"},
        {"INR", "IN", "India - Rupee", "₹", "en-in"},
        {"IDR", "ID", "Indonesia - Rupiah", "Rp", "id"},
        {"ILS", "IL", "Israel - Shekel", "₪", "he-il"},
        {"JPY", "JP", "Japan - Yen", "¥", "ja"},
        {"MYR", "MY", "Malaysia - Ringgit", "RM", "ms-my"},
        {"MXN", "MX", "Mexico - Peso", "$", "es-mx"},
        {"NZD", "NZ", "New Zealand - Dollar", "NZ$", "en-nz"},
        {"NOK", "NO", "Norway - Krone", "kr", "no-no"},
        {"PHP", "PH", "Philippine - Peso", "₱", "en-ph"},
        {"PLN", "PL", "Poland - Zloty", "zł", "pl"},
        {"RON", "RO", "Romania - Leu", "leu", "ro"},
        {"RUB", "RU", "Russia - Ruble", " ₽", "ru"},
        {"SGD", "SG", "Singapore - Dollar", "S$", "zh-sg"},
        {"ZAR", "ZA", "South Africa - Rand ", "R", "en-za"},
        {"KRW", "KR", "South Korea - Won", "₩", "ko"},
        {"SEK", "SE", "Sweden - Krona", "kr", "sv-se"},
        {"CHF", "CH", "Switzerland - Frank", "CHF", "de-ch"},
        {"THB", "TH", "Thailand - Baht", "฿", "th"},
        {"TRY", "TR", "Turkey - Lira", "₺", "tr"},
        {"GBP", "GB", "United Kingdom - British Pound", "£", "en-gb"},
        {"USD", "US", "United States - Dollar", "US$", "en-us"},
        {"XBT", "", "Bitcoin - BTC", "B", ""},
        {"AED", "AE", "United Arab Emirates - Dirham", "د.إ", "ar_AE"},
        {"ARS", "AR", "Argentina - Peso", "$", "es_AR"},
        {"BHD", "BH", "Bahrain - Dinar", "د.ب", "ar_BH"},
        {"BND", "BN", "Brunei - Dollar", "$", "ms_BN"},
        {"COP", "CO", "Colombia - Peso", "$", "es_CO"},
        {"ISK", "IS", "Iceland - Króna", "kr", "is_IS"},
        {"KWD", "KW", "Kuwait - Dinar ", "د.ك", "ar_KW"},
        {"QAR", "QA", "Qatar - Rial", "ر.ق", "ar_QA"},
        {"RSD", "RS", "Serbia - Dinar", "RSD", "sr_Latn_RS"},
        {"SAR", "SA", "Saudi Arabia - Riyal", "ر.س", "ar_SA"},
    };

    QMap<QString, CountryCurrencyInfo> table;
    // insert replaces an existing key, so a second row with the same code would silently displace
    // the first and leave the table one entry short.
    for (const Row &row : rows) {
        const QString iso = QString::fromLatin1(row.iso);
        table.insert(iso, CountryCurrencyInfo(iso, QString::fromLatin1(row.region),
                                              QString::fromUtf8(row.name), QString::fromUtf8(row.symbol),
                                              QString::fromLatin1(row.locale)));
    }
    // Gold has no region and no locale of its own.
    table.insert(QStringLiteral("XAU"), CountryCurrencyInfo(QStringLiteral("XAU"), QString(),
                                                            QStringLiteral("Gold ounce"),
                                                            QStringLiteral("oz")));
    // 43 rows plus gold give the 44 entries the declaration promises; adding or removing a row
    // changes that count.
    return table;
}

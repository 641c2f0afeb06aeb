/*
 * Holds the built-in currency rows and derives two things from them: a map of currency objects
 * keyed by code, and a look-up of a row's locale identifier. The rows are built on the first call
 * and shared by reference from then on, while each map gets objects of its own. A change to a
 * currency object therefore reaches neither the rows nor a map made by another call.
 */
#include "model/CurrencyTable.h"

#include <optional>

const QList<CurrencyTable::Row> &CurrencyTable::rows()
{
    // The locale IDs of the yuan ("zh-cn") and the Serbian dinar ("sr_Latn_RS") are the
    // identifiers those currencies are formatted in; Qt knows both spellings of the separator.
    static const QList<Row> table = {
        {"EUR", "€", "Euro", 1.0, ""},
        {"USD", "$", "US dollar", 1.1915, "en-us"},
        {"JPY", "¥", "Japanese yen", 143.0, "ja"},
        {"BGN", "лв.", "Bulgarian lev", 1.9558, "bg"},
        {"CZK", "Kč", "Czech koruna", 27.676, "cs"},
        {"DKK", "kr", "Danish krone", 7.441, "da"},
        {"GBP", "£", "Pound sterling", 0.7827, "en-gb"},
        {"HUF", "Ft", "Hungarian forint", 318.32, "hu"},
        {"PLN", "zł", "Polish zloty", 4.2979, "pl"},
        {"RON", "L", "Romanian leu", 4.4975, "ro"},
        {"SEK", "kr", "Swedish krona", 9.4882, "sv-se"},
        {"CHF", "CHF", "Swiss franc", 1.2016, "de-ch"},
        {"NOK", "kr", "Norwegian krone", 9.1075, "no-no"},
        {"HRK", "kn", "Croatian kuna", 7.6738, "hr"},
        {"RUB", "₽", "Russian rouble", 70.388, "ru"},
        {"TRY", "₺", "Turkish lira", 2.7869, "tr"},
        {"AUD", "$", "Australian dollar", 1.4755, "en-au"},
        {"BRL", "R$", "Brasilian real", 3.2334, "pt-br"},
        {"CAD", "$", "Canadian dollar", 1.4041, "en-ca"},
        {"CNY", "¥", "Chinese yuan renminbi", 7.4111, "zh-cn"},
        {"HKD", "HK$", "Hong Kong dollar", 9.2409, "zh-hk"},
        {"ILS", "₪", "Israeli shekel", 4.712, "he-il"},
        {"INR", "₹", "Indian rupee", 75.6156, "en-in"},
        {"KRW", "₩", "South Korean won", 1323.73, "ko"},
        {"MXN", "Mex$", "Mexican peso", 17.695, "es-mx"},
        {"MYR", "RM", "Malaysian ringgit", 4.2215, "ms-my"},
        {"NZD", "$", "New Zealand", 1.5515, "en-nz"},
        {"PHP", "₱", "Philippine peso", 53.674, "en-ph"},
        {"SGD", "S$", "Singapore dollar", 1.592, "zh-sg"},
        {"THB", "฿", "Thai baht", 39.297, "th"},
        {"ZAR", "R", "South African rand", 13.9739, "en-za"},
        {"AED", "د.إ", "United Arab Emirates Dirham", 4.0644, "ar_AE"},
        {"IDR", "Rp", "Indonesia Rupiah", 15493.5266, "id"},
        {"XAU", "oz", "Gold ounce", 1.0, ""},
        {"XBT", "B", "Bitcoin", 1.0, ""},
        {"ARS", "$", "Argentina Peso", 66.303, "es_AR"},
        {"BHD", "د.ب", "Bahrain Dinar", 0.4172, "ar_BH"},
        {"BND", "$", "Brunei Dollar", 1.5039, "ms_BN"},
        {"COP", "$", "Colombia Peso", 3780.0155, "es_CO"},
        {"ISK", "kr", "Iceland Króna", 134.7128, "is_IS"},
        {"KWD", "د.ك", "Kuwait Dinar", 0.3361, "ar_KW"},
        {"QAR", "ر.ق", "Qatar Rial", 4.0288, "ar_QA"},
        {"RSD", "RSD", "Serbia Dinar", 117.5722, "sr_Latn_RS"},
        {"SAR", "ر.س", "Saudi Arabia Riyal", 4.1495, "ar_SA"},
    };
    return table;
}

// The result is a QMap, so walking it goes by code and not by row: AED comes first there, although
// EUR is the first row. Copies of one returned map share their currency objects; only another call
// gives separate ones.
CurrencyTable::Currencies CurrencyTable::makeSupportedCurrencies()
{
    Currencies currencies;
    for (const Row &row : rows()) {
        const QString code = QString::fromLatin1(row.code);
        // Symbols and names are decoded as UTF-8 because many symbols lie outside ASCII: "€" is
        // three bytes, which Latin-1 would turn into three characters. Codes and locale
        // identifiers are plain ASCII, so Latin-1 is enough for them.
        currencies.insert(code, std::make_shared<QLX_Currency>(
                                    QString::fromUtf8(row.symbol), code,
                                    QString::fromUtf8(row.fullName), code, row.unitsPerEuro,
                                    QString::fromLatin1(row.localeID)));
    }
    return currencies;
}

// Compares the code exactly, upper case included: "USD" gives "en-us", "usd" gives no value. A row
// whose locale text is empty still gives a present optional, so callers must test the optional
// itself, not the text, to learn whether the currency is in the table.
std::optional<QString> CurrencyTable::localeIDFor(const QString &code)
{
    for (const Row &row : rows()) {
        if (code == QLatin1String(row.code))
            return QString::fromLatin1(row.localeID);
    }
    return std::nullopt;
}

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Formats and parses money through ICU's decimal formatter. Building an ICU formatter
// costs far more than using one, and amounts are formatted for every table cell and
// chart label, so each distinct set-up is built once per thread and reused; a change of
// any setting (locale, currency, symbol, digits, pattern) simply selects another entry.
class MoneyFormatCache {
public:
    // Everything that decides how an ICU currency formatter is set up.
    struct Spec {
        QString localeId;                       // ICU locale identifier; "" is the neutral locale
        QString currencyCode;                   // ISO 4217 code; empty keeps the locale's own
        std::optional<QString> currencySymbol;  // replaces the symbol ICU would show
        int maxFractionDigits = -1;             // -1 keeps the currency's usual digits
        std::optional<QString> negativePattern; // number pattern for negative amounts
        // Negative amounts as the locale writes positive ones, in parentheses ("(1.234 €)",
        // "($1,234)"); takes the place of negativePattern.
        bool negativeInParentheses = false;
        bool lenient = false;                   // parsing only
        // The number marks that replace the locale's own in ICU's data (empty: ICU's): the
        // application writes amounts with the marks the rest of its texts have.
        QString decimal;
        QString group;
        QString minus;
        QString zeroDigit;

        bool operator==(const Spec &other) const = default;
    };

    // The text of `value`; an empty string only when ICU cannot format at all.
    static QString format(const Spec &spec, double value);

    // The amount read from `text`, which must be read to its end (surrounding white space
    // aside); nothing when it cannot be read.
    static std::optional<double> parse(const Spec &spec, const QString &text);

    // How the amounts of a set-up are written, for reading back what a person typed: the
    // monetary decimal and group marks, and the texts standing around the digits (symbol,
    // code) without signs, brackets or white space.
    struct Look {
        QString decimal;
        QString group;
        QStringList affixes;
        // The size of the groups before the last: 2 for India's "12,34,567.00", else 3.
        int secondaryGrouping = 3;
    };
    static Look look(const Spec &spec);

    // The currency's own symbol in a locale ("US$", "$US", "€"); empty when ICU has none.
    static QString symbolIn(const QString &localeId, const QString &currencyCode);

    // The fraction digits a currency is usually written with (0 for the yen, 2 for most).
    static int usualFractionDigits(const QString &currencyCode);

    // The ISO currency code ICU associates with a locale identifier (a "currency" keyword
    // included); empty when the locale names no currency, as the neutral locale does.
    static QString currencyCodeOfLocale(const QString &localeId);

    // Three ASCII letters: what ICU accepts as an ISO currency code.
    static bool isCurrencyCode(const QString &code);

    // Drops this thread's cached formatters (tests and memory pressure).
    static void clear();

    // How many formatters this thread holds; lets tests see that reuse happens.
    static int size();
};

size_t qHash(const MoneyFormatCache::Spec &spec, size_t seed = 0);

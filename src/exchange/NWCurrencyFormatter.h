#pragma once

#include "exchange/MoneyFormatCache.h"
#include "model/TypedNumber.h"

#include <QString>
#include <QVariant>
#include <optional>

// The money formatter: every amount the application shows is written, and typed amounts
// are read back, through it. It always writes in the user's own number format; without a
// custom currency it writes the store's base currency with the store's symbol, with one
// that currency with the symbol of its own locale. It keeps nothing but its settings: each call reads the store
// afresh. Main thread only, like the store.
//
// Screens make their own: NWCurrencyFormatter() for the platform's defaults, or
// NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat) for whole amounts
// in lists and charts (2 digits for editable amounts), then setCustomCurrency() for a
// foreign-currency category. Making one is cheap: the ICU formatters behind it are
// shared and cached.
class NWCurrencyFormatter {
public:
    // Negative amounts in parentheses and no minus sign, the symbol where the user's locale
    // puts it for positive amounts: "($1,234)", "(1.234 €)".
    static inline const QString ApplicationNegativeFormat = QStringLiteral(u"(\u00A400.0)");

    // The platform's defaults: the locale's own negative form and fraction digits.
    NWCurrencyFormatter();
    // At most `maxFractionDigits` fraction digits (-1: the currency's usual count), and
    // `negativeFormat` as the number pattern of negative amounts (nothing: the locale's).
    NWCurrencyFormatter(int maxFractionDigits, std::optional<QString> negativeFormat);

    // ISO 4217 code that replaces the base currency; empty means the base currency.
    QString customCurrency() const { return m_customCurrency; }
    void setCustomCurrency(const QString &code) { m_customCurrency = code; }

    int numDigits() const { return m_numDigits; }
    void setNumDigits(int digits) { m_numDigits = digits; }

    std::optional<QString> negativeFormat() const { return m_negativeFormat; }
    void setNegativeFormat(std::optional<QString> pattern) { m_negativeFormat = std::move(pattern); }

    // Lenient reading for numberFromString(); valueForString() always reads leniently.
    bool isLenient() const { return m_lenient; }
    void setLenient(bool lenient) { m_lenient = lenient; }

    // The text of a number (any numeric QVariant); a null string for anything else.
    QString stringForObjectValue(const QVariant &value) const;
    QString stringFromNumber(double number) const;

    // A currency text read leniently ("$1,234.56", "($1,234.56)", "1234.56"); 0.0 when it
    // cannot be read as a finite number ("∞", "NaN", "1e400").
    double valueForString(const QString &text) const;

    // A text read with the same set-up as formatting, leniently only when isLenient();
    // nothing when it cannot be read whole or does not read as a finite number.
    std::optional<double> numberFromString(const QString &text) const;

    // An amount a person typed, in this formatter's currency: in the user's own number
    // format (which is how the screen writes amounts) first, then in the plain form programs
    // write; a currency symbol or code may stand at either end, and never changes that
    // order. Direction marks are ignored. Empty text is 0; text that neither reads whole as
    // a finite number is nothing, never 0 nor a part of it.
    std::optional<double> readTyped(const QString &text) const;
    // The same, saying where the person's conventions read the text as two numbers.
    TypedNumber::Reading interpretTyped(const QString &text) const;

    // A foreign amount in its own currency with the application's negative form and the
    // decimals its size needs: at least the currency's usual ones, more where the amount
    // has them (0.35 bitcoin is "XBT 0.35", 0.00012345 keeps all its digits).
    static QString foreignAmountText(double value, const QString &currency);
    static constexpr int MaxForeignFractionDigits = 12;
    // The most fraction digits foreignAmountText() writes `value` with.
    static int foreignFractionDigits(double value, const QString &currency);

    // The ICU locale identifier for writing amounts of `code` (never fails; "" is the
    // neutral locale): the store's chain of supported row, platform locale, bare code.
    static QString findLocaleByCurrencyCode(const QString &code);

    // `value` in the base currency with the application's negative format, whole amounts;
    // with `shortFormat`, large positive amounts as thousands ("K") or millions ("M").
    static QString currencyFormattedString(double value, bool shortFormat);

    // A rate in the user's number format with at most `decimals` fraction digits, no grouping and
    // no trailing zeros (2 stays "2"); the record editor and the rate list both show rates so.
    // The fraction digits a rate is written with: the user's maximum, or the places of the
    // rate's first significant digit where the user's would write it as 0 (a rate of
    // 0.000321 keeps 4 when 1 is chosen), never more than MaxRateDecimals.
    static constexpr int MaxRateDecimals = 10;
    static int rateDecimals(double rate, int userDecimals);
    static QString toDecimalExchRateString(double rate, int decimals);
    // `number` (a text in the user's digits) with the base currency's symbol where the
    // user's amounts put it: "$1.0823" to an American, "12,04301 kr" to a Swede.
    static QString asBaseAmount(const QString &number);

    // The ICU identifier amounts are written in: the user's locale (the POSIX one as US
    // English, which people read).
    static QString userLocaleIdentifier();

private:
    MoneyFormatCache::Spec spec(bool forParsing) const;
    // The most fraction digits this formatter writes.
    int fractionDigits() const;
    // The ISO code of the currency written: the custom one, else the base currency, else
    // the user's locale's.
    QString currencyCode() const;

    QString m_customCurrency;
    int m_numDigits = -1;
    std::optional<QString> m_negativeFormat;
    bool m_lenient = false;
};

#include "exchange/NWCurrencyFormatter.h"

#include "exchange/MoneyStore.h"
#include "model/TypedNumber.h"
#include "platform/UserLocale.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

NWCurrencyFormatter::NWCurrencyFormatter() = default;

NWCurrencyFormatter::NWCurrencyFormatter(int maxFractionDigits, std::optional<QString> negativeFormat)
    : m_numDigits(maxFractionDigits), m_negativeFormat(std::move(negativeFormat))
{
}

MoneyFormatCache::Spec NWCurrencyFormatter::spec(bool forParsing) const
{
    MoneyFormatCache::Spec spec;
    spec.negativePattern = m_negativeFormat;
    spec.maxFractionDigits = m_numDigits;
    const MoneyStore &store = MoneyStore::current();

    if (!m_customCurrency.isEmpty()) {
        // A foreign currency is written as that currency's own locale writes it.
        spec.localeId = store.localeForCurrency(m_customCurrency);
        spec.currencyCode = m_customCurrency;
        return spec;
    }

    const QString base = store.baseCurrency();
    if (base.isEmpty()) {
        // The user's locale and its currency as the store sees them, so that amounts are
        // written in the currency the store converts into.
        spec.localeId = platform::UserLocale::identifier();
        // The POSIX locale writes amounts for programs ("$ 2500000"); a person reading it
        // gets the US English form that every other amount has ("$2,500,000").
        if (spec.localeId == QLatin1String("en_US_POSIX"))
            spec.localeId = QStringLiteral("en_US");
        spec.currencyCode = platform::UserLocale::currencyCode();
        return spec;
    }
    spec.localeId = store.localeForCurrency(base);
    const QString localeCurrency = MoneyFormatCache::currencyCodeOfLocale(spec.localeId);
    spec.currencyCode = localeCurrency;
    // The store's symbol wins over the locale's: the neutral locale of the euro, gold and
    // bitcoin has none of its own. Without a row, texts show the code itself, while
    // reading accepts what the locale would write.
    std::optional<QString> symbol = store.currencySymbol(base);
    if (symbol && symbol->isEmpty())
        symbol.reset();
    if (!symbol && !forParsing && !localeCurrency.isEmpty())
        symbol = localeCurrency;
    spec.currencySymbol = symbol;
    return spec;
}

QString NWCurrencyFormatter::stringForObjectValue(const QVariant &value) const
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return stringFromNumber(value.toDouble());
    default:
        return QString();
    }
}

QString NWCurrencyFormatter::stringFromNumber(double number) const
{
    // A zero that arithmetic left signed (0 * -1, -0 + 0) is still no debt: without this
    // it would be written in the negative form, "($0)".
    if (number == 0.0)
        number = 0.0;
    return MoneyFormatCache::format(spec(false), number);
}

namespace {

// ICU reads "∞", "NaN" and "1e400" as numbers; no amount can be one of them, and one that
// reached the store would make every later save of the data file fail.
std::optional<double> finiteOnly(std::optional<double> value)
{
    if (value && !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

double NWCurrencyFormatter::valueForString(const QString &text) const
{
    MoneyFormatCache::Spec parsing = spec(true);
    parsing.lenient = true;
    return finiteOnly(MoneyFormatCache::parse(parsing, text)).value_or(0.0);
}

std::optional<double> NWCurrencyFormatter::numberFromString(const QString &text) const
{
    MoneyFormatCache::Spec parsing = spec(false);
    parsing.lenient = m_lenient;
    return finiteOnly(MoneyFormatCache::parse(parsing, text));
}

QString NWCurrencyFormatter::currencyCode() const
{
    if (!m_customCurrency.isEmpty())
        return m_customCurrency;
    const QString base = MoneyStore::current().baseCurrency();
    return base.isEmpty() ? platform::UserLocale::currencyCode() : base;
}

std::optional<double> NWCurrencyFormatter::readTyped(const QString &text) const
{
    const MoneyFormatCache::Spec shown = spec(false);
    const MoneyFormatCache::Look look = MoneyFormatCache::look(shown);
    const QLocale user = platform::UserLocale::locale();
    const TypedNumber::Marks own = TypedNumber::marksOf(user);
    TypedNumber::Marks written = TypedNumber::plainMarks();
    if (look.decimal.size() == 1)
        written.decimal = look.decimal.front();
    if (look.group.size() == 1 && look.group.front() != written.decimal)
        written.groups = look.group;

    TypedNumber::Reader reader;
    // Where the user's own format and the currency's disagree (a comma that is the user's
    // decimal mark and the currency's group mark), the user's wins; a text typed with the
    // currency's symbol was copied from the screen and is read as the screen writes it.
    reader.conventions = {own, written, TypedNumber::plainMarks()};
    reader.conventionsWithAffix = {written, own, TypedNumber::plainMarks()};
    reader.minusSigns = user.negativeSign();
    const QString code = currencyCode();
    QStringList affixes = look.affixes;
    affixes << code << MoneyFormatCache::symbolIn(platform::UserLocale::identifier(), code)
            << MoneyFormatCache::symbolIn(shown.localeId, code);
    if (const std::optional<QString> symbol = MoneyStore::current().currencySymbol(code))
        affixes << *symbol;
    affixes.removeAll(QString());
    affixes.removeDuplicates();
    // The longest first, so that "US$" is not taken for a "US" before a "$".
    std::stable_sort(affixes.begin(), affixes.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    reader.affixes = affixes;
    return finiteOnly(TypedNumber::read(text, reader));
}

QString NWCurrencyFormatter::decimalMark() const
{
    const QString mark = MoneyFormatCache::look(spec(false)).decimal;
    return mark.isEmpty() ? QStringLiteral(".") : mark;
}

int NWCurrencyFormatter::foreignFractionDigits(double value, const QString &currency)
{
    // Eight places hold the smallest bitcoin unit and drop the noise of binary fractions
    // (0.2835 stays 0.2835, not 0.28349999999999997); a smaller amount keeps five places
    // past its first digit.
    int digits = 8;
    if (std::isfinite(value) && value != 0.0 && std::fabs(value) < 1e-3)
        digits = qMin(MaxForeignFractionDigits, 5 - int(std::floor(std::log10(std::fabs(value)))));
    return qMax(digits, MoneyFormatCache::usualFractionDigits(currency));
}

QString NWCurrencyFormatter::foreignAmountText(double value, const QString &currency)
{
    NWCurrencyFormatter formatter(foreignFractionDigits(value, currency), ApplicationNegativeFormat);
    formatter.setCustomCurrency(currency);
    return formatter.stringFromNumber(value);
}

QString NWCurrencyFormatter::findLocaleByCurrencyCode(const QString &code)
{
    return MoneyStore::current().localeForCurrency(code);
}

QString NWCurrencyFormatter::currencyFormattedString(double value, bool shortFormat)
{
    int digits = 0;
    double shown = value;
    QString suffix;
    // Strict comparisons exactly as the boundaries are meant: 1,000,000 itself is still
    // thousands and 100,000 itself is not shortened; NaN fails every test and stays whole.
    if (shortFormat) {
        if (value > 1'000'000.0 && value < 10'000'000.0) {
            digits = 3;
            shown = value / 1'000'000.0;
            suffix = QStringLiteral("M");
        } else if (value >= 10'000'000.0 && value < 100'000'000.0) {
            digits = 2;
            shown = value / 1'000'000.0;
            suffix = QStringLiteral("M");
        } else if (value >= 100'000'000.0) {
            digits = 1;
            shown = value / 1'000'000.0;
            suffix = QStringLiteral("M");
        } else if (value > 100'000.0 && value <= 1'000'000.0) {
            digits = 1;
            shown = value / 1'000.0;
            suffix = QStringLiteral("K");
        }
    }
    const NWCurrencyFormatter formatter(digits, ApplicationNegativeFormat);
    return formatter.stringFromNumber(shown) + suffix;
}

int NWCurrencyFormatter::rateDecimals(double rate, int userDecimals)
{
    int decimals = qMax(0, userDecimals);
    if (std::isfinite(rate) && rate != 0.0) {
        // The places of the first significant digit, where the user's places would write a
        // price as 0, which reads as no rate at all; the user's places everywhere else.
        const int firstDigit = int(std::floor(std::log10(std::fabs(rate))));
        decimals = qMax(decimals, -firstDigit);
    }
    return qMin(decimals, MaxRateDecimals);
}

QString NWCurrencyFormatter::toDecimalExchRateString(double rate, int decimals)
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = locale.toString(rate, 'f', qMax(0, decimals));
    // Trailing zeros of the fraction are not shown, nor a bare decimal separator.
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(locale.zeroDigit()))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    if (text == QStringLiteral("-") + locale.zeroDigit())
        text = locale.zeroDigit();
    return text;
}

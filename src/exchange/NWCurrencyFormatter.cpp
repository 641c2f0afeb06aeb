#include "exchange/NWCurrencyFormatter.h"

#include "exchange/MoneyStore.h"
#include "exchange/PersonalMarks.h"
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

QString NWCurrencyFormatter::userLocaleIdentifier()
{
    // The POSIX locale writes amounts for programs ("$ 2500000"); a person reading it gets
    // the US English form that every other amount has ("$2,500,000").
    const QString &id = platform::UserLocale::format().identifier;
    return id == QLatin1String("en_US_POSIX") ? QStringLiteral("en_US") : id;
}

MoneyFormatCache::Spec NWCurrencyFormatter::spec(bool forParsing) const
{
    MoneyFormatCache::Spec spec;
    // The application's negative form puts the amount in parentheses; where the symbol
    // stands follows the user's locale, as it does for positive amounts.
    if (m_negativeFormat == ApplicationNegativeFormat)
        spec.negativeInParentheses = true;
    else
        spec.negativePattern = m_negativeFormat;
    spec.maxFractionDigits = m_numDigits;
    // Every amount is written in the person's own number format (digits, marks, grouping,
    // minus sign, where the symbol stands); the currency only brings its symbol and its
    // usual decimals. A euro amount reads "1.234,56 €" to a German and "€1,234.56" to an
    // English reader.
    spec.localeId = userLocaleIdentifier();
    // ICU and Qt do not always agree on a locale's marks (Swiss French amounts, English in
    // Austria); Qt's are the ones the rest of the interface, rates and percentages write.
    const platform::UserLocale::Format &user = platform::UserLocale::format();
    spec.decimal = user.decimal;
    spec.group = user.group;
    spec.minus = user.minus;
    spec.zeroDigit = user.zeroDigit;
    const MoneyStore &store = MoneyStore::current();

    if (!m_customCurrency.isEmpty()) {
        // A foreign currency keeps the symbol its own locale gives it ("£", "￥", "€").
        spec.currencyCode = m_customCurrency;
        const QString symbol = MoneyFormatCache::symbolIn(store.localeForCurrency(m_customCurrency), m_customCurrency);
        if (!symbol.isEmpty())
            spec.currencySymbol = symbol;
        return spec;
    }

    const QString base = store.baseCurrency();
    if (base.isEmpty()) {
        // The user's locale and its currency as the store sees them, so that amounts are
        // written in the currency the store converts into.
        spec.currencyCode = user.currencyCode;
        return spec;
    }
    spec.currencyCode = base;
    // The store's symbol wins over the locale's. Without a row, texts show the code itself,
    // while reading accepts what the locale would write.
    std::optional<QString> symbol = store.currencySymbol(base);
    if (symbol && symbol->isEmpty())
        symbol.reset();
    if (!symbol && !forParsing)
        symbol = base;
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

int NWCurrencyFormatter::fractionDigits() const
{
    return m_numDigits >= 0 ? m_numDigits : MoneyFormatCache::usualFractionDigits(currencyCode());
}

QString NWCurrencyFormatter::stringFromNumber(double number) const
{
    // An amount that rounds to zero at the digits shown is no debt, however arithmetic
    // left it: a zero with a sign (0 * -1) or a sum that cancels to -2.8e-17 would
    // otherwise be written in the negative form, "($0.00)".
    if (std::fabs(number) <= 0.5 * std::pow(10.0, -fractionDigits()))
        number = 0.0;
    return MoneyFormatCache::format(spec(false), number);
}

QStringList NWCurrencyFormatter::shorterForms(double number) const
{
    struct Unit {
        double scale;
        char letter;
    };
    static constexpr Unit Units[] = {{1e12, 'T'}, {1e9, 'B'}, {1e6, 'M'}, {1e3, 'K'}};
    QStringList forms;
    if (!std::isfinite(number))
        return forms;
    for (const Unit &unit : Units) {
        // An amount that rounds up to a thousand of the next unit down takes this unit:
        // 999,960,000,000 reads "1.0 T", not "1,000.0 B".
        if (std::fabs(number) < unit.scale * 0.99995)
            continue;
        for (int digits : {1, 0}) {
            NWCurrencyFormatter shorter(*this);
            shorter.setNumDigits(digits);
            QString text = shorter.stringFromNumber(number / unit.scale);
            // The unit follows the last digit, wherever the currency's symbol and the
            // negative form's brackets stand.
            qsizetype at = text.size();
            while (at > 0 && !text.at(at - 1).isDigit())
                --at;
            if (at == 0)
                break;
            text.insert(at, QStringLiteral(u"\u00A0") + QLatin1Char(unit.letter));
            if (!forms.contains(text))
                forms << text;
        }
        break;
    }
    return forms;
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
    return base.isEmpty() ? platform::UserLocale::format().currencyCode : base;
}

namespace {

// Words and signs people write after amounts that ICU's symbols for the currency leave out.
QStringList customaryWords(const QString &code)
{
    if (code == QLatin1String("JPY"))
        return {QStringLiteral(u"\u5186")}; // 円
    if (code == QLatin1String("CNY"))
        return {QStringLiteral(u"\u5143"), QStringLiteral("RMB")}; // 元
    if (code == QLatin1String("TRY"))
        return {QStringLiteral("TL")};
    if (code == QLatin1String("RUB"))
        return {QStringLiteral(u"\u0440\u0443\u0431."), QStringLiteral(u"\u0440\u0443\u0431"), QStringLiteral(u"\u0440.")};
    return {};
}

} // namespace

std::optional<double> NWCurrencyFormatter::readTyped(const QString &text) const
{
    return interpretTyped(text).value;
}

TypedNumber::Reading NWCurrencyFormatter::interpretTyped(const QString &text) const
{
    const MoneyFormatCache::Spec shown = spec(false);
    const MoneyFormatCache::Look look = MoneyFormatCache::look(shown);
    const platform::UserLocale::Format &format = platform::UserLocale::format();
    const QLocale &user = format.locale;

    // The person's marks (their locale's, their country's money marks, the Latin digits'),
    // with the marks the screen writes amounts in joining the first.
    const QString code = currencyCode();
    QList<TypedNumber::Marks> conventions = PersonalMarks::conventionsForMoney(code);
    TypedNumber::Marks &own = conventions.front();
    if (look.decimal.size() == 1)
        own.decimal = look.decimal.front();
    if (look.group.size() == 1 && !own.groups.contains(look.group.front()))
        own.groups += look.group.front();
    own.groups.remove(own.decimal);
    own = TypedNumber::withTypedGroupMarks(own);
    if (own.secondaryGroup == 3)
        own.secondaryGroup = look.secondaryGrouping;

    TypedNumber::Reader reader;
    reader.conventions = conventions;
    reader.minusSigns = user.negativeSign();
    QStringList affixes = look.affixes;
    affixes << code << MoneyFormatCache::symbolIn(format.identifier, code)
            << MoneyFormatCache::symbolIn(MoneyStore::current().localeForCurrency(code), code) << customaryWords(code);
    if (const std::optional<QString> symbol = MoneyStore::current().currencySymbol(code))
        affixes << *symbol;
    reader.affixes = TypedNumber::cleanAffixes(affixes);
    TypedNumber::Reading reading = TypedNumber::interpret(text, reader);
    if (reading.value && !std::isfinite(*reading.value))
        reading.value.reset();
    return reading;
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
    QLocale locale = platform::UserLocale::format().locale;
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

QString NWCurrencyFormatter::asBaseAmount(const QString &number)
{
    // A whole zero written as amounts are: its one digit is where the number goes, the
    // symbol, spaces and direction marks around it are the amount's own.
    const QString zeroAmount = NWCurrencyFormatter(0, std::nullopt).stringFromNumber(0.0);
    const QString zero = platform::UserLocale::format().zeroDigit;
    const qsizetype at = zero.isEmpty() ? -1 : zeroAmount.indexOf(zero);
    if (at < 0 || zeroAmount.indexOf(zero, at + zero.size()) >= 0)
        return number;
    return zeroAmount.left(at) + number + zeroAmount.mid(at + zero.size());
}

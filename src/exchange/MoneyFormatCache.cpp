#include "exchange/MoneyFormatCache.h"

#include <QHash>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/ucurr.h>

#include <array>
#include <memory>

namespace {

// Enough for every locale, currency and digit count one session shows; past it the cache
// starts afresh rather than growing without bound.
constexpr int MaxCachedFormatters = 256;

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// A currency code as ICU takes it: three upper-case letters and a terminating zero. Only
// for codes isCurrencyCode() accepts.
using IsoCode = std::array<char16_t, 4>;
IsoCode isoCode(const QString &code)
{
    const QString upper = code.toUpper();
    return {char16_t(upper[0].unicode()), char16_t(upper[1].unicode()), char16_t(upper[2].unicode()), 0};
}

// The positive part of a number pattern: everything before the first ';' that is not
// inside quotes.
icu::UnicodeString positiveSubpattern(const icu::UnicodeString &pattern)
{
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (c == u';' && !quoted)
            return icu::UnicodeString(pattern, 0, i);
    }
    return pattern;
}

std::unique_ptr<icu::DecimalFormat> currencyFormatFor(const icu::Locale &locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, UNUM_CURRENCY, status));
    if (U_FAILURE(status) || !format)
        return nullptr;
    auto *decimal = dynamic_cast<icu::DecimalFormat *>(format.get());
    if (!decimal)
        return nullptr;
    format.release();
    return std::unique_ptr<icu::DecimalFormat>(decimal);
}

std::unique_ptr<icu::DecimalFormat> build(const MoneyFormatCache::Spec &spec)
{
    icu::Locale locale(spec.localeId.toUtf8().constData());
    if (!currencyFormatFor(locale))
        locale = icu::Locale::getRoot();
    // The currency goes in before the pattern: a pattern applied afterwards keeps it
    // and takes its usual fraction digits (none for the yen) instead of the pattern's.
    auto makeFormat = [&]() -> std::unique_ptr<icu::DecimalFormat> {
        std::unique_ptr<icu::DecimalFormat> made = currencyFormatFor(locale);
        if (made && MoneyFormatCache::isCurrencyCode(spec.currencyCode)) {
            const IsoCode code = isoCode(spec.currencyCode);
            UErrorCode status = U_ZERO_ERROR;
            made->setCurrency(code.data(), status);
        }
        return made;
    };
    std::unique_ptr<icu::DecimalFormat> format = makeFormat();
    if (!format)
        return nullptr;

    if (spec.negativeInParentheses || (spec.negativePattern && !spec.negativePattern->isEmpty())) {
        icu::UnicodeString pattern;
        format->toPattern(pattern);
        const icu::UnicodeString positive = positiveSubpattern(pattern);
        icu::UnicodeString combined = positive;
        combined += u';';
        if (spec.negativeInParentheses) {
            combined += u'(';
            combined += positive;
            combined += u')';
        } else {
            combined += toIcu(*spec.negativePattern);
        }
        UErrorCode status = U_ZERO_ERROR;
        format->applyPattern(combined, status);
        if (U_FAILURE(status)) {
            // A malformed pattern from a caller must not cost the amount its text: keep
            // the locale's own negative form instead.
            format = makeFormat();
            if (!format)
                return nullptr;
        }
    }

    // The symbol and marks go in after the currency, which would otherwise reset them to
    // the locale's for that currency.
    const bool marks = !spec.decimal.isEmpty() || !spec.group.isEmpty() || !spec.minus.isEmpty()
                       || !spec.zeroDigit.isEmpty();
    if (spec.currencySymbol || marks) {
        using Symbols = icu::DecimalFormatSymbols;
        Symbols symbols(*format->getDecimalFormatSymbols());
        if (spec.currencySymbol)
            symbols.setSymbol(Symbols::kCurrencySymbol, toIcu(*spec.currencySymbol));
        if (!spec.decimal.isEmpty()) {
            symbols.setSymbol(Symbols::kDecimalSeparatorSymbol, toIcu(spec.decimal));
            symbols.setSymbol(Symbols::kMonetarySeparatorSymbol, toIcu(spec.decimal));
        }
        if (!spec.group.isEmpty()) {
            symbols.setSymbol(Symbols::kGroupingSeparatorSymbol, toIcu(spec.group));
            symbols.setSymbol(Symbols::kMonetaryGroupingSeparatorSymbol, toIcu(spec.group));
        }
        if (!spec.minus.isEmpty())
            symbols.setSymbol(Symbols::kMinusSignSymbol, toIcu(spec.minus));
        // The zero sets the other nine digits of its script as well.
        if (!spec.zeroDigit.isEmpty())
            symbols.setSymbol(Symbols::kZeroDigitSymbol, toIcu(spec.zeroDigit));
        format->setDecimalFormatSymbols(symbols);
    }

    if (spec.maxFractionDigits >= 0)
        format->setMaximumFractionDigits(spec.maxFractionDigits);
    format->setLenient(spec.lenient);
    return format;
}

using Cache = QHash<MoneyFormatCache::Spec, std::shared_ptr<const icu::DecimalFormat>>;

// One cache per thread: ICU formatters are used through const calls only, but a cache
// shared between threads would need a lock on the hottest path of the application.
Cache &cache()
{
    thread_local Cache formatters;
    return formatters;
}

std::shared_ptr<const icu::DecimalFormat> formatterFor(const MoneyFormatCache::Spec &spec)
{
    Cache &formatters = cache();
    auto found = formatters.constFind(spec);
    if (found != formatters.constEnd())
        return found.value();
    std::shared_ptr<const icu::DecimalFormat> format(build(spec).release());
    if (!format)
        return nullptr;
    if (formatters.size() >= MaxCachedFormatters)
        formatters.clear();
    formatters.insert(spec, format);
    return format;
}

} // namespace

size_t qHash(const MoneyFormatCache::Spec &spec, size_t seed)
{
    return qHashMulti(seed, spec.localeId, spec.currencyCode, spec.currencySymbol.has_value(),
                      spec.currencySymbol.value_or(QString()), spec.maxFractionDigits,
                      spec.negativePattern.has_value(), spec.negativePattern.value_or(QString()),
                      spec.negativeInParentheses, spec.lenient, spec.decimal, spec.group, spec.minus, spec.zeroDigit);
}

QString MoneyFormatCache::format(const Spec &spec, double value)
{
    const std::shared_ptr<const icu::DecimalFormat> format = formatterFor(spec);
    if (!format)
        return QString();
    icu::UnicodeString text;
    format->format(value, text);
    return fromIcu(text);
}

std::optional<double> MoneyFormatCache::parse(const Spec &spec, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::shared_ptr<const icu::DecimalFormat> format = formatterFor(spec);
    if (!format)
        return std::nullopt;
    const icu::UnicodeString input = toIcu(trimmed);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(input, result, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double value = result.getDouble(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

namespace {

// An affix with its signs, brackets and white space taken away: what is left names the
// currency ("$", "zł", "XBT"). Asked at every drawing of an amount, so a plain scan rather
// than a pattern compiled at each call.
QString currencyPart(const icu::UnicodeString &affix)
{
    // Asked for every percentage the records table draws: a plain character test, where a
    // pattern would be compiled afresh on every call.
    QString text = fromIcu(affix);
    text.removeIf([](QChar c) {
        switch (c.unicode()) {
        case u' ': case u'\t': case u'\n': case u'\v': case u'\f': case u'\r':
        case u'\u00A0': case u'\u202F': case u'(': case u')': case u'-': case u'\u2212': case u'+':
            return true;
        default:
            return false;
        }
    });
    return text;
}

} // namespace

MoneyFormatCache::Look MoneyFormatCache::look(const Spec &spec)
{
    Look look;
    const std::shared_ptr<const icu::DecimalFormat> format = formatterFor(spec);
    if (!format)
        return look;
    const icu::DecimalFormatSymbols *symbols = format->getDecimalFormatSymbols();
    look.decimal = fromIcu(symbols->getSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol));
    look.group = fromIcu(symbols->getSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol));
    const int32_t secondary = format->getSecondaryGroupingSize();
    look.secondaryGrouping = secondary > 0 ? int(secondary) : qMax(1, int(format->getGroupingSize()));
    icu::UnicodeString parts[4];
    format->getPositivePrefix(parts[0]);
    format->getPositiveSuffix(parts[1]);
    format->getNegativePrefix(parts[2]);
    format->getNegativeSuffix(parts[3]);
    for (const icu::UnicodeString &part : parts) {
        const QString named = currencyPart(part);
        if (!named.isEmpty() && !look.affixes.contains(named))
            look.affixes.append(named);
    }
    return look;
}

QString MoneyFormatCache::symbolIn(const QString &localeId, const QString &currencyCode)
{
    if (!isCurrencyCode(currencyCode))
        return QString();
    const IsoCode code = isoCode(currencyCode);
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoice = false;
    int32_t length = 0;
    const char16_t *name = ucurr_getName(code.data(), localeId.toUtf8().constData(), UCURR_SYMBOL_NAME, &isChoice,
                                         &length, &status);
    if (U_FAILURE(status) || !name)
        return QString();
    return QString::fromUtf16(name, length);
}

int MoneyFormatCache::usualFractionDigits(const QString &currencyCode)
{
    if (!isCurrencyCode(currencyCode))
        return 2;
    const IsoCode code = isoCode(currencyCode);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(code.data(), &status);
    return U_FAILURE(status) ? 2 : int(digits);
}

QString MoneyFormatCache::currencyCodeOfLocale(const QString &localeId)
{
    // ICU's locale data never changes while the application runs, and asking it costs
    // more than the formatting the answer is needed for.
    thread_local QHash<QString, QString> known;
    if (const auto found = known.constFind(localeId); found != known.cend())
        return found.value();

    icu::Locale locale(localeId.toUtf8().constData());
    auto currencyOf = [](const icu::Locale &l) {
        UErrorCode status = U_ZERO_ERROR;
        char16_t code[4] = {};
        const int32_t length = ucurr_forLocale(l.getName(), code, 4, &status);
        if (U_FAILURE(status) || length != 3)
            return QString();
        return QString::fromUtf16(code, length);
    };
    QString code = currencyOf(locale);
    // A bare language ("ja") names its currency through its usual region; the neutral
    // locale has no language and must keep no currency.
    if (code.isEmpty() && *locale.getLanguage() != '\0') {
        UErrorCode status = U_ZERO_ERROR;
        locale.addLikelySubtags(status);
        if (U_SUCCESS(status))
            code = currencyOf(locale);
    }
    if (known.size() >= MaxCachedFormatters)
        known.clear();
    known.insert(localeId, code);
    return code;
}

bool MoneyFormatCache::isCurrencyCode(const QString &code)
{
    if (code.size() != 3)
        return false;
    for (QChar c : code) {
        if (!(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z'))
            return false;
    }
    return true;
}

void MoneyFormatCache::clear()
{
    cache().clear();
}

int MoneyFormatCache::size()
{
    return int(cache().size());
}

/*
 * Converts between a stored fraction and its percentage text. Both reading paths parse the number
 * as a percentage and divide by 100 at the end, the reverse of write().
 */
#include "categories/PercentText.h"

#include "exchange/PersonalMarks.h"
#include "model/TypedNumber.h"
#include "platform/UserLocale.h"

QString PercentText::write(double fraction, const QLocale &locale)
{
    // One decimal is kept, so the text can lose digits: 0.1234 is written as 12.3 percent, which
    // reads back as 0.123.
    return locale.toString(fraction * 100.0, 'f', 1) + locale.percent();
}

std::optional<double> PercentText::read(const QString &text, const QLocale &locale)
{
    TypedNumber::Reader reader;
    reader.conventions = PersonalMarks::conventionsOf(platform::UserLocale::icuIdentifier(locale), locale);
    reader.affixes = TypedNumber::cleanAffixes({locale.percent(), QStringLiteral("%")});
    reader.minusSigns = locale.negativeSign();
    const std::optional<double> percent = TypedNumber::read(text, reader);
    if (!percent)
        return std::nullopt;
    return *percent / 100.0;
}

TypedNumber::Reading PercentText::interpret(const QString &text)
{
    const QLocale locale = platform::UserLocale::locale();
    TypedNumber::Reading reading = PersonalMarks::interpret(text, {locale.percent(), QStringLiteral("%")});
    if (reading.value)
        *reading.value /= 100.0;
    // Both candidates are scaled like the value: a pair of 1.234 and 1234 becomes 0.01234 and
    // 12.34.
    if (reading.twoWays)
        reading.twoWays = std::make_pair(reading.twoWays->first / 100.0, reading.twoWays->second / 100.0);
    return reading;
}

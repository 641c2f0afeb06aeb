/*
 * Compares a field's text with the text it was shown, passes a changed one to the caller's reader,
 * and words the refusal when no number comes back.
 */
#include "model/NumberEntry.h"

#include "platform/Strings.h"
#include "platform/UserLocale.h"

NumberEntry::Taken NumberEntry::take(const QString &text, const QString &shown, const Reader &read)
{
    Taken taken;
    // The comparison is exact, so even an added space counts as an edit and is read.
    if (text == shown)
        return taken;
    const TypedNumber::Reading reading = read(text);
    if (reading.value) {
        taken.outcome = Outcome::Number;
        taken.number = *reading.value;
    } else {
        taken.outcome = Outcome::Refused;
        taken.problem = problemOf(reading);
    }
    return taken;
}

QString NumberEntry::problemOf(const TypedNumber::Reading &reading)
{
    if (reading.value)
        return QString();
    if (reading.twoWays) {
        const QLocale &locale = platform::UserLocale::format().locale;
        // Group marks are left out on a copy of the locale, because a candidate such as 1234
        // written with them could itself read two ways.
        auto number = [&locale](double v) {
            QLocale plain = locale;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            return plain.toString(v, 'g', 15);
        };
        return platform::localized("Reads two ways, as %1 or as %2: type it with its decimal mark or without group marks")
            .arg(number(reading.twoWays->first), number(reading.twoWays->second));
    }
    return platform::localized("Not a number");
}

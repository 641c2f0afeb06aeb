#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

// The user's locale, the one source of it for the store (its locale currency and the
// locale it formats amounts in) and for the money formatter (an ICU identifier). Both must
// agree: under the C/POSIX locale the formatter writes dollars, so the store must build its
// rate table for "USD" as well. It follows Qt's default locale (the system's, unless the
// application set another), so amounts match the rest of the interface; tests pin it with
// an override.
class UserLocale {
public:
    // The ICU identifier of the user's locale; the C locale is the POSIX English one.
    static QString identifier();
    // The same locale for Qt: the C locale reads as US English, which is what the POSIX
    // English locale writes.
    static QLocale locale();
    // The ISO 4217 code of the locale's currency; "" when it has none (the neutral locale).
    static QString currencyCode();

    // The user's locale with what amounts are written with, worked out once per thread for
    // as long as the locale stays the same: formatting asks for it at every amount drawn.
    struct Format {
        QString identifier; // identifier()
        QLocale locale;     // locale()
        QString currencyCode;
        QString decimal;
        QString group;
        QString minus;
        QString zeroDigit;
    };
    static const Format &format();

    // Pins the identifier ("" is the neutral locale); nothing returns to the default.
    static void setOverride(std::optional<QString> identifier);

    // The ICU identifier of a Qt locale: language, script where Qt does not take it as
    // the language's usual one, territory; the C locale becomes the POSIX English locale.
    static QString icuIdentifier(const QLocale &locale);
};

} // namespace platform

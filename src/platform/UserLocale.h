#pragma once

#include <QLocale>
#include <QString>
#include <optional>

// "The user's current locale" as the money formatter sees it, as an ICU locale
// identifier. It follows Qt's default locale (the system's, unless the application set
// another), so amounts match the rest of the interface; tests pin it with an override.
class UserLocale {
public:
    static QString identifier();

    // Pins the identifier ("" is the neutral locale); nothing returns to the default.
    static void setOverride(std::optional<QString> identifier);

    // The ICU identifier of a Qt locale: language, script where Qt does not take it as
    // the language's usual one, territory; the C locale becomes the POSIX English locale.
    static QString icuIdentifier(const QLocale &locale);
};

#pragma once

#include <QLocale>
#include <QString>

// The locale in which amounts of a currency are formatted. Kept with the model because the
// store formats its base currency with it; the money formatter uses the same function.
class CurrencyLocale {
public:
    // Never fails: a currency of the built-in table gets the locale its row names (the
    // neutral C locale where the row names none); any other code gets the user's own
    // locale when that one uses the currency, else the first locale Qt knows that uses it,
    // else the locale made from the code alone (the C locale for anything Qt cannot read).
    static QLocale findLocaleByCurrencyCode(const QString &code);
};

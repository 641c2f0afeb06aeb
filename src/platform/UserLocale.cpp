/*
 * Turns one choice of locale, the pinned identifier or else Qt's default, into an ICU identifier,
 * a QLocale and the strings amounts are written with. identifier() and locale() look at the pin
 * first on each call, so a new pin takes effect at once. format() gathers their answers in a
 * per-thread cache and refills it when the pin or the default has changed.
 */
#include "platform/UserLocale.h"

namespace platform {

namespace {

const QString kPosixEnglish = QStringLiteral("en_US_POSIX");

std::optional<QString> &pinned()
{
    static std::optional<QString> identifier;
    return identifier;
}

} // namespace

QString UserLocale::identifier()
{
    if (pinned())
        return *pinned();
    return icuIdentifier(QLocale());
}

QLocale UserLocale::locale()
{
    if (pinned())
        return QLocale(*pinned());
    const QLocale user;
    // Qt reads the POSIX English identifier as US English.
    return user.language() == QLocale::C ? QLocale(kPosixEnglish) : user;
}

QString UserLocale::currencyCode()
{
    return locale().currencySymbol(QLocale::CurrencyIsoCode);
}

const UserLocale::Format &UserLocale::format()
{
    thread_local Format cached;
    thread_local bool valid = false;
    thread_local std::optional<QString> pinnedSeen;
    thread_local QLocale defaultSeen;
    const QLocale systemDefault;
    // While a pin is set, a change of the default locale does not refill the cache, since the pin
    // alone decides the result. Callers hold a reference to the cache itself, so a later call on
    // the same thread may rewrite what they see.
    if (valid && pinned() == pinnedSeen && (pinned() || systemDefault == defaultSeen))
        return cached;
    pinnedSeen = pinned();
    defaultSeen = systemDefault;
    cached.identifier = identifier();
    cached.locale = locale();
    cached.currencyCode = cached.locale.currencySymbol(QLocale::CurrencyIsoCode);
    cached.decimal = cached.locale.decimalPoint();
    cached.group = cached.locale.groupSeparator();
    cached.minus = cached.locale.negativeSign();
    cached.zeroDigit = cached.locale.zeroDigit();
    valid = true;
    return cached;
}

void UserLocale::setOverride(std::optional<QString> identifier)
{
    pinned() = std::move(identifier);
}

QString UserLocale::icuIdentifier(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return kPosixEnglish;
    // Qt's name() leaves the script out ("sr_RS" for Latin Serbian too); its BCP 47 name
    // carries it exactly when it is not the language's usual one.
    QString id = QLocale::languageToCode(locale.language());
    const QString script = QLocale::scriptToCode(locale.script());
    // Latin Serbian in Serbia gives "sr_Latn_RS"; US English, in its usual script, gives "en_US".
    if (!script.isEmpty() && locale.bcp47Name().split(u'-').contains(script))
        id += u'_' + script;
    if (locale.territory() != QLocale::AnyTerritory)
        id += u'_' + QLocale::territoryToCode(locale.territory());
    return id;
}

} // namespace platform

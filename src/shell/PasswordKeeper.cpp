#include "shell/PasswordKeeper.h"

#include "platform/Preferences.h"
#include "shell/AppDelegate.h"

#include <QCoreApplication>

namespace {
// The keychain's answers go to the application object, which outlives every form.
QObject *lifetime()
{
    return QCoreApplication::instance();
}

void tell(const QPointer<QObject> &caller, const PasswordKeeper::Done &done, bool stored)
{
    if (caller && done)
        done(stored);
}

void markStored(platform::Preferences &preferences, bool stored)
{
    if (stored)
        preferences.setValue(AppDelegate::PasswordStoredKey, true);
    else
        preferences.remove(AppDelegate::PasswordStoredKey);
}
} // namespace

void PasswordKeeper::store(platform::Preferences &preferences, const QString &password, const QString &hint,
                           QObject *caller, Done done)
{
    QPointer<QObject> guard(caller);
    platform::Preferences *prefs = &preferences;
    // The hint only follows a stored password: a refused password leaves both as they were.
    AppDelegate::setPassword(password, lifetime(), [prefs, hint, guard, done](bool passwordStored) {
        if (!passwordStored) {
            tell(guard, done, false);
            return;
        }
        markStored(*prefs, true);
        AppDelegate::setPasswordHint(hint, lifetime(),
                                     [guard, done](bool hintStored) { tell(guard, done, hintStored); });
    });
}

void PasswordKeeper::remove(platform::Preferences &preferences, QObject *caller, Done done)
{
    QPointer<QObject> guard(caller);
    platform::Preferences *prefs = &preferences;
    const bool wasStored = preferences.boolValue(AppDelegate::PasswordStoredKey).value_or(false);
    markStored(preferences, false);
    // Storing an empty password removes the lock; both items are emptied either way.
    AppDelegate::setPassword(QString(), lifetime(), [prefs, guard, done, wasStored](bool passwordRemoved) {
        if (!passwordRemoved && wasStored)
            markStored(*prefs, true);
        AppDelegate::setPasswordHint(QString(), lifetime(), [guard, done, passwordRemoved](bool hintRemoved) {
            tell(guard, done, passwordRemoved && hintRemoved);
        });
    });
}

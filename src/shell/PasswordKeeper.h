#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class QObject;

namespace platform {
class Preferences;
}

// Stores and removes the password and its hint in the keychain, keeping the preference
// that says a password is stored (AppDelegate::PasswordStoredKey) in step with what the
// keychain holds, also when the form that asked is closed before the keychain answers.
// The preference errs towards the lock: it is set once the keychain took a password, and
// cleared only while a removal runs, coming back if the password could not be removed.
class PasswordKeeper {
public:
    using Done = std::function<void(bool stored)>;

    // `done` (only while `caller` lives) hears whether the keychain took both items.
    static void store(platform::Preferences &preferences, const QString &password, const QString &hint,
                      QObject *caller, Done done);
    static void remove(platform::Preferences &preferences, QObject *caller, Done done);
};

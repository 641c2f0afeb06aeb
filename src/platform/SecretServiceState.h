#pragma once

#include <QDBusConnection>
#include <functional>

namespace platform {

// Asks the desktop's secret service (org.freedesktop.secrets on the session bus) whether its
// default collection, where the keychain keeps the application's items, is locked. A keychain
// read that found nothing cannot tell a locked keyring from a missing item; this can. The
// question never waits: the answer comes later, on the thread that asked.
class SecretServiceState {
public:
    enum class Answer {
        // No secret service runs on the bus, nor can one be started.
        NoService,
        // The default collection is locked: its items cannot be read until it is unlocked.
        Locked,
        // The default collection is open (or there is none, so it holds nothing).
        Unlocked,
        // The service did not say (no answer in time, an error of its own).
        Unknown
    };
    using Done = std::function<void(Answer)>;

    static constexpr int AnswerTimeoutMs = 5000;

    static void ask(const QDBusConnection &bus, Done done);
};

} // namespace platform

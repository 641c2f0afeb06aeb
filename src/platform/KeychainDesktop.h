#pragma once

#include "platform/Keychain.h"

namespace platform {

// The desktop's keychain (the freedesktop secret service or KWallet, through qtkeychain).
// Its jobs are asynchronous; each call here waits for its job in a local event loop, so
// callers read and write as if the keychain answered at once.
class KeychainDesktop : public Keychain {
public:
    KeychainRead read(const QString &service, const QString &account) override;
    bool writePassword(const QString &service, const QString &account, const QString &text) override;

    // How long a call waits for the keychain before it counts as failed. The keychain may
    // first ask the user to unlock it, so this is generous.
    static constexpr int TimeoutMs = 120000;
};

} // namespace platform

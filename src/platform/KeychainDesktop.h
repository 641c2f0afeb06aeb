#pragma once

#include "platform/Keychain.h"
#include "platform/SecretServiceState.h"

namespace platform {

// The desktop's keychain (the freedesktop secret service or KWallet, through qtkeychain).
// Each call starts one job and returns; the job's end answers.
//
// The keychain library answers "not found" alike for a missing item and for one hidden in a
// locked keyring, and a raw bus error where no secret service runs at all: a read that found
// nothing asks the secret service itself what it is, and answers Locked, NotFound or
// Unavailable by that.
class KeychainDesktop : public Keychain {
public:
    // What a read that gave `read` means, once the secret service said `service`.
    static KeychainRead::Status refined(KeychainRead::Status read, SecretServiceState::Answer service);

protected:
    void startRead(const QString &service, const QString &account, ReadDone answer) override;
    void startWrite(const QString &service, const QString &account, const QString &text, WriteDone answer) override;
};

} // namespace platform

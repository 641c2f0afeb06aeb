#pragma once

#include "platform/Keychain.h"
#include "platform/SecretServiceState.h"

namespace platform {

// The desktop's keychain (the freedesktop secret service or KWallet, through qtkeychain).
// Each call starts one job and returns; the job's end answers.
//
// The keychain library answers "not found" alike for a missing item and for one hidden in a
// locked keyring (the default one or any other), and a raw bus error where no secret service
// runs at all: a read that found nothing asks the secret service itself where the item is,
// and answers Locked, NotFound, Failed or Unavailable by that.
class KeychainDesktop : public Keychain {
public:
    // What a read that gave `read` means, once the secret service said where the item is
    // (`place`) and, for an item in no collection, whether its default collection is locked
    // (`defaultCollection`; Unknown when not asked).
    static KeychainRead::Status refined(KeychainRead::Status read, SecretServiceState::Place place,
                                        SecretServiceState::Answer defaultCollection);
    // The attributes under which the keychain library keeps an item in the secret service.
    static SecretServiceState::Attributes itemAttributes(const QString &service, const QString &account);

protected:
    void startRead(const QString &service, const QString &account, ReadDone answer) override;
    void startWrite(const QString &service, const QString &account, const QString &text, WriteDone answer) override;
};

} // namespace platform

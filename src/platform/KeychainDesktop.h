#pragma once

#include "platform/Keychain.h"

namespace platform {

// The desktop's keychain (the freedesktop secret service or KWallet, through qtkeychain).
// Each call starts one job and returns; the job's end answers.
class KeychainDesktop : public Keychain {
protected:
    void startRead(const QString &service, const QString &account, ReadDone answer) override;
    void startWrite(const QString &service, const QString &account, const QString &text, WriteDone answer) override;
};

} // namespace platform

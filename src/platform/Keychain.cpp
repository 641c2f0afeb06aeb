#include "platform/Keychain.h"

#include "platform/KeychainDesktop.h"

#include <QGuiApplication>

namespace platform {

namespace {
Keychain *&installed()
{
    static Keychain *keychain = nullptr;
    return keychain;
}
} // namespace

std::optional<QString> Keychain::readPassword(const QString &service, const QString &account)
{
    KeychainRead result = read(service, account);
    if (result.status != KeychainRead::Status::Found)
        return std::nullopt;
    return result.text;
}

Keychain &Keychain::shared()
{
    if (Keychain *keychain = installed())
        return *keychain;
    static KeychainDesktop desktop;
    return desktop;
}

void Keychain::setShared(Keychain *keychain)
{
    installed() = keychain;
}

QString Keychain::applicationService()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillmere") : name;
}

} // namespace platform

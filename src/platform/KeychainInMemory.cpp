#include "platform/KeychainInMemory.h"

namespace platform {

std::optional<QString> KeychainInMemory::readPassword(const QString &service, const QString &account)
{
    if (m_failing)
        return std::nullopt;
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

bool KeychainInMemory::writePassword(const QString &service, const QString &account, const QString &text)
{
    if (m_failing)
        return false;
    m_items.insert({service, account}, text);
    return true;
}

} // namespace platform

#include "platform/KeychainInMemory.h"

namespace platform {

KeychainRead KeychainInMemory::read(const QString &service, const QString &account)
{
    if (m_failing || m_failingReads)
        return {KeychainRead::Status::Failed, QString()};
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return {KeychainRead::Status::NotFound, QString()};
    return {KeychainRead::Status::Found, *it};
}

bool KeychainInMemory::writePassword(const QString &service, const QString &account, const QString &text)
{
    if (m_failing || m_failingWrites)
        return false;
    m_items.insert({service, account}, text);
    return true;
}

} // namespace platform

#pragma once

#include "platform/Keychain.h"

#include <QHash>
#include <QPair>

namespace platform {

// A keychain that lives only as long as the object, for tests. `setFailing` makes every
// call fail the way an unavailable desktop keychain does.
class KeychainInMemory : public Keychain {
public:
    KeychainRead read(const QString &service, const QString &account) override;
    bool writePassword(const QString &service, const QString &account, const QString &text) override;

    void setFailing(bool failing) { m_failing = failing; }
    // Only reads fail; writes are still accepted.
    void setFailingReads(bool failing) { m_failingReads = failing; }
    // Only writes fail; reads still answer.
    void setFailingWrites(bool failing) { m_failingWrites = failing; }
    void clear() { m_items.clear(); }
    int itemCount() const { return int(m_items.size()); }

private:
    QHash<QPair<QString, QString>, QString> m_items;
    bool m_failing = false;
    bool m_failingReads = false;
    bool m_failingWrites = false;
};

} // namespace platform

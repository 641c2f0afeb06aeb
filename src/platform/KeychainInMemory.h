#pragma once

#include "platform/Keychain.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <optional>

namespace platform {

// A keychain that lives only as long as the object, for tests. It answers at once, unless
// told to hold its answers (released on request) or to never answer; and it can answer
// every read with a failure of the caller's choosing, as a locked or broken desktop
// keychain does.
class KeychainInMemory : public Keychain {
public:
    // Every read and write fails.
    void setFailing(bool failing) { m_failing = failing; }
    // Only reads fail (Failed); writes are still accepted.
    void setFailingReads(bool failing)
    {
        setReadAnswer(failing ? std::optional(KeychainRead::Status::Failed) : std::nullopt);
    }
    // Every read answers `status` with no text (NotFound for an open keychain without the
    // item, Locked for a locked keyring, Unavailable for no secret service, Failed); nullopt
    // answers from the items again.
    void setReadAnswer(std::optional<KeychainRead::Status> status) { m_readAnswer = status; }
    // Only writes fail; reads still answer.
    void setFailingWrites(bool failing) { m_failingWrites = failing; }
    // Reads and writes are never answered, as by a service that hangs.
    void setNeverAnswers(bool never) { m_neverAnswers = never; }
    // Answers wait until releaseAnswers(), as a slow keychain's do.
    void setHoldingAnswers(bool holding) { m_holding = holding; }
    void releaseAnswers();
    int heldAnswers() const { return int(m_held.size()); }

    // The items themselves, for a test to seed and inspect without a round trip.
    void setItem(const QString &service, const QString &account, const QString &text);
    std::optional<QString> item(const QString &service, const QString &account) const;
    void clear() { m_items.clear(); }
    int itemCount() const { return int(m_items.size()); }
    int readCount() const { return m_reads; }

protected:
    void startRead(const QString &service, const QString &account, ReadDone answer) override;
    void startWrite(const QString &service, const QString &account, const QString &text, WriteDone answer) override;

private:
    void answerOrHold(std::function<void()> answer);

    QHash<QPair<QString, QString>, QString> m_items;
    QList<std::function<void()>> m_held;
    std::optional<KeychainRead::Status> m_readAnswer;
    bool m_failing = false;
    bool m_failingWrites = false;
    bool m_neverAnswers = false;
    bool m_holding = false;
    int m_reads = 0;
};

} // namespace platform

/*
 * Answers reads and writes from items held in memory, with switches that make them fail, wait or
 * go unanswered. Both kinds of job wrap their answer in a closure for answerOrHold, which runs it
 * at once, keeps it for releaseAnswers or discards it. A read fixes its result when it starts, a
 * write when its closure runs.
 */
#include "platform/KeychainInMemory.h"

#include <utility>

namespace platform {

void KeychainInMemory::answerOrHold(std::function<void()> answer)
{
    if (m_neverAnswers)
        return;
    if (m_holding)
        m_held << std::move(answer);
    else
        answer();
}

void KeychainInMemory::releaseAnswers()
{
    // Emptied before the first answer runs, so that an answer starting another job can add to
    // m_held without disturbing this loop.
    const QList<std::function<void()>> held = std::exchange(m_held, {});
    for (const std::function<void()> &answer : held)
        answer();
}

void KeychainInMemory::startRead(const QString &service, const QString &account, ReadDone answer)
{
    ++m_reads;
    KeychainRead result;
    // Failure wins over a preset status, and that over a stored item; with none of them the result
    // stays at its default, NotFound.
    if (m_failing)
        result = {KeychainRead::Status::Failed, {}, QStringLiteral("the keychain failed")};
    else if (m_readAnswer)
        result = {*m_readAnswer, {}, {}};
    else if (const std::optional<QString> text = item(service, account))
        result = {KeychainRead::Status::Found, *text, {}};
    answerOrHold([answer = std::move(answer), result] { answer(result); });
}

void KeychainInMemory::startWrite(const QString &service, const QString &account, const QString &text,
                                  WriteDone answer)
{
    // The item changes when the keychain answers, as a real write lands when its job ends.
    answerOrHold([this, answer = std::move(answer), service, account, text] {
        if (m_failing || m_failingWrites) {
            answer(false);
            return;
        }
        setItem(service, account, text);
        answer(true);
    });
}

void KeychainInMemory::setItem(const QString &service, const QString &account, const QString &text)
{
    m_items.insert({service, account}, text);
}

std::optional<QString> KeychainInMemory::item(const QString &service, const QString &account) const
{
    const auto it = m_items.constFind({service, account});
    if (it == m_items.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace platform

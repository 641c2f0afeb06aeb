// The keychain's answers: never inside the call that asked, once, on time or as NoAnswer,
// and never to a caller that is gone.
#include "platform/KeychainInMemory.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>
#include <optional>

using platform::KeychainInMemory;
using platform::KeychainRead;

namespace {
const QString Service = QStringLiteral("Quillmere");
const QString Account = QStringLiteral("UserAccount");
} // namespace

TEST(Keychain, AReadIsAnsweredOnceAfterTheCallReturnsEvenWhenTheBackendAnswersAtOnce)
{
    KeychainInMemory keychain;
    keychain.setItem(Service, Account, QStringLiteral("s3cret 🔑"));
    QObject caller;
    QList<KeychainRead> answers;
    keychain.read(Service, Account, &caller, [&](const KeychainRead &read) { answers << read; });
    EXPECT_TRUE(answers.isEmpty()) << "no answer runs inside the call: the caller is still setting up";
    ASSERT_TRUE(testsupport::waitUntil([&] { return !answers.isEmpty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.first().status, KeychainRead::Status::Found);
    EXPECT_EQ(answers.first().text, QStringLiteral("s3cret 🔑"));
}

TEST(Keychain, AReadWithoutAnAnswerInTimeIsNoAnswerAndALateAnswerIsDropped)
{
    KeychainInMemory keychain;
    keychain.setItem(Service, Account, QStringLiteral("s3cret"));
    keychain.setHoldingAnswers(true);
    keychain.setReadTimeoutMs(50);
    QObject caller;
    QList<KeychainRead> answers;
    keychain.read(Service, Account, &caller, [&](const KeychainRead &read) { answers << read; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return !answers.isEmpty(); }, 10000));
    EXPECT_EQ(answers.first().status, KeychainRead::Status::NoAnswer);
    keychain.releaseAnswers();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.size(), 1) << "the late answer is not a second one";
}

TEST(Keychain, NoAnswerReachesACallerThatIsGone)
{
    KeychainInMemory keychain;
    keychain.setItem(Service, Account, QStringLiteral("s3cret"));
    keychain.setHoldingAnswers(true);
    keychain.setReadTimeoutMs(20);
    int answers = 0;
    {
        QObject caller;
        keychain.read(Service, Account, &caller, [&](const KeychainRead &) { ++answers; });
        keychain.writePassword(Service, Account, QStringLiteral("new"), &caller, [&](bool) { ++answers; });
    }
    keychain.releaseAnswers();
    // Nothing may come, neither the answers nor the read's time-out: past the time-out's own
    // timer, and what it would have posted.
    ASSERT_TRUE(testsupport::waitPastTimersOf(keychain.readTimeoutMs()));
    EXPECT_EQ(answers, 0);
    // The write itself still happened: the keychain holds what it was given.
    EXPECT_EQ(keychain.item(Service, Account), QStringLiteral("new"));
}

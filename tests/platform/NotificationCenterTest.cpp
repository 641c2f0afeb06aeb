/*
 * Checks a notification center through small tests that each build their own center, register
 * lambdas tied to an owner QObject, post, and compare what the captured locals recorded. Posts
 * made on the test's own thread are checked right after they return, so their delivery has to be
 * synchronous. The post from a worker thread is instead awaited by turning the event loop.
 */
#include "platform/NotificationCenter.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndObjectFilter)
{
    NotificationCenter center;
    QObject owner;
    QObject table;
    QStringList seen;
    center.addObserver(&owner, "dataReFetched", [&](const Notification &n) { seen << n.name; });
    center.addObserver(&owner, "TableTextFieldEditFinished",
                       [&](const Notification &n) { seen << "table:" + n.userInfo.value("OBJ").toString(); },
                       platform::notificationObject(&table));
    // The null name matches every post. Being registered last, this observer also records last,
    // which the expected order relies on.
    center.addObserver(&owner, QString(), [&](const Notification &n) { seen << "any:" + n.name; });

    center.post("dataReFetched");
    center.post("TableTextFieldEditFinished", platform::notificationObject(&table), {{"OBJ", "x"}});
    // Posted without an object, so the observer filtered on the table stays silent: no "table:y"
    // is expected, only the second "any:" entry.
    center.post("TableTextFieldEditFinished", QVariant(), {{"OBJ", "y"}});

    EXPECT_EQ(seen, QStringList({"dataReFetched", "any:dataReFetched", "table:x",
                                 "any:TableTextFieldEditFinished", "any:TableTextFieldEditFinished"}));
}

TEST(NotificationCenter, ObserversAreRemovableAndGoWithTheirOwner)
{
    NotificationCenter center;
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    QObject other;
    center.addObserver(owner.get(), "a", [&](const Notification &) { ++calls; });
    center.addObserver(owner.get(), "b", [&](const Notification &) { ++calls; });
    // Adds 10 where the others add 1, so a total of exactly 10 later proves that this observer ran
    // once and the destroyed owner's did not.
    const auto id = center.addObserver(&other, "a", [&](const Notification &) { calls += 10; });

    center.removeObserver(owner.get(), "b");
    center.post("b");
    EXPECT_EQ(calls, 0);

    owner.reset();
    center.post("a");
    EXPECT_EQ(calls, 10);

    center.removeObserver(id);
    center.post("a");
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenter, ObserverRemovedDuringDeliveryIsNotCalled)
{
    NotificationCenter center;
    QObject first, second;
    int secondCalls = 0;
    // Registered before the second observer and so called first, while the second is still due in
    // the same post.
    center.addObserver(&first, "n", [&](const Notification &) { center.removeObserver(&second); });
    center.addObserver(&second, "n", [&](const Notification &) { ++secondCalls; });
    center.post("n");
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenter, PostFromAnotherThreadIsDeliveredOnTheMainThread)
{
    NotificationCenter center;
    QObject owner;
    QThread *deliveredOn = nullptr;
    center.addObserver(&owner, "bg", [&](const Notification &) { deliveredOn = QThread::currentThread(); });
    std::unique_ptr<QThread> worker(QThread::create([&] { center.post("bg"); }));
    worker->start();
    worker->wait();
    ASSERT_TRUE(testsupport::waitUntil([&] { return deliveredOn != nullptr; }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
}

#include "platform/IdleTurns.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using platform::IdleTurns;

using testsupport::burnCpu;
using testsupport::execUntil;

TEST(IdleTurns, JobsRunInOrderToTheirEndAndAJobWhoseOwnerGoesStops)
{
    QStringList steps;
    QObject first, third;
    auto second = std::make_unique<QObject>();
    int firstLeft = 3, secondLeft = 100, thirdLeft = 2;
    IdleTurns::run(&first, [&] {
        steps << QStringLiteral("a");
        return --firstLeft > 0;
    });
    IdleTurns::run(second.get(), [&] {
        steps << QStringLiteral("b");
        // Its owner goes after two steps; the job goes with it.
        if (--secondLeft == 98)
            second.reset();
        return true;
    });
    IdleTurns::run(&third, [&] {
        steps << QStringLiteral("c");
        return --thirdLeft > 0;
    });

    ASSERT_TRUE(execUntil([&] { return thirdLeft == 0; }));
    EXPECT_EQ(steps, QStringList({"a", "a", "a", "b", "b", "c", "c"}));
}

TEST(IdleTurns, NoStepRunsWhileEveryPassIsBusyAndTheyRunOnceItIsQuiet)
{
    // A pass that always has work: a frame drawn in every turn of the loop.
    int busyPasses = 0;
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [&] {
        ++busyPasses;
        burnCpu(2 * IdleTurns::BusyPassNs);
    });
    busy.start(0);
    ASSERT_TRUE(execUntil([&] { return busyPasses >= 2; }));
    int stepsRun = 0;
    QObject owner;
    IdleTurns::run(&owner, [&] { return ++stepsRun < 5; });
    ASSERT_TRUE(execUntil([&] { return busyPasses >= 40; }));
    EXPECT_EQ(stepsRun, 0);

    busy.stop();
    EXPECT_TRUE(execUntil([&] { return stepsRun == 5; }));
}

TEST(IdleTurns, ALoopDrivenWithoutWaitingStillFinishesTheWork)
{
    int stepsRun = 0;
    QObject owner;
    IdleTurns::run(&owner, [&] { return ++stepsRun < 10; });
    // As QTest::qWait and the tests' own waits drive it: processEvents with a time limit.
    EXPECT_TRUE(testsupport::waitUntil([&] { return stepsRun == 10; }));

    // And finishAll runs what is left at once.
    int left = 50;
    IdleTurns::run(&owner, [&] { return --left > 0; });
    IdleTurns::finishAll();
    EXPECT_EQ(left, 0);
}

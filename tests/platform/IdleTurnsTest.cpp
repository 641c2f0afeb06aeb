#include "platform/IdleTurns.h"
#include "platform/ThreadCpuTime.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using platform::IdleTurns;

namespace {

void burnCpu(qint64 ns)
{
    const qint64 end = platform::threadCpuNs() + ns;
    while (platform::threadCpuNs() < end) {
    }
}

// Runs the application's own kind of loop (one that waits for events) until `done`.
bool execUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Frames drawn from a timer every `intervalMs` (0: in every pass of the loop), each pass a
// busy one.
struct Frames {
    int count = 0;
    QTimer timer;
    explicit Frames(int intervalMs)
    {
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++count;
            burnCpu(2 * IdleTurns::BusyPassNs);
        });
        timer.start(intervalMs);
    }
};

} // namespace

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
    Frames busy(0);
    ASSERT_TRUE(execUntil([&] { return busy.count >= 2; }));
    int stepsRun = 0;
    QObject owner;
    IdleTurns::run(&owner, [&] { return ++stepsRun < 5; });
    ASSERT_TRUE(execUntil([&] { return busy.count >= 40; }));
    EXPECT_EQ(stepsRun, 0);

    busy.timer.stop();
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

TEST(IdleTurns, WhileFramesComeAtShortIntervalsOneStepFollowsEachFrame)
{
    // An animation: a frame of some milliseconds every 16 ms.
    Frames animation(16);
    ASSERT_TRUE(execUntil([&] { return animation.count >= 2; }));
    int stepsRun = 0;
    QObject owner;
    IdleTurns::run(&owner, [&] { return ++stepsRun < 1000; });
    const int framesBefore = animation.count;
    ASSERT_TRUE(execUntil([&] { return animation.count >= framesBefore + 20; }));
    // One after each frame, and one more where a frame came late.
    EXPECT_GE(stepsRun, 10);
    EXPECT_LE(stepsRun, 2 * (animation.count - framesBefore) + 2);

    // Once the frames stop, the steps run one per idle pass again.
    animation.timer.stop();
    EXPECT_TRUE(execUntil([&] { return stepsRun == 1000; }, 2000));
}

// SIGTERM, SIGINT and SIGHUP reach the main thread as a request to end, once per burst, and the
// handlers in place before come back afterwards.
#include "TestSupport.h"

#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <csignal>
#include <gtest/gtest.h>

namespace {
void (*currentHandler(int signal))(int)
{
    struct sigaction action {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}
} // namespace

TEST(TerminationSignals, EveryEndingSignalIsOneRequestOnTheMainThread)
{
    const auto termBefore = currentHandler(SIGTERM);
    const auto intBefore = currentHandler(SIGINT);
    const auto hupBefore = currentHandler(SIGHUP);
    {
        int requests = 0;
        platform::TerminationSignals termination([&] { ++requests; });
        ASSERT_TRUE(termination.isInstalled());
        platform::TerminationSignals second([&] { requests += 100; });
        EXPECT_FALSE(second.isInstalled()) << "only one instance holds the handlers";

        ::raise(SIGTERM);
        EXPECT_EQ(requests, 0) << "nothing runs inside the signal handler";
        QCoreApplication::processEvents();
        EXPECT_EQ(requests, 0) << "a request during start-up waits for the event loop";
        termination.deliverOnceRunning();
        EXPECT_TRUE(testsupport::waitUntil([&] { return requests == 1; }));

        ::raise(SIGINT);
        ::raise(SIGTERM);
        EXPECT_TRUE(testsupport::waitUntil([&] { return requests >= 2; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(requests, 2) << "signals arriving together are one request";

        // A closed terminal, and a stopping session's SIGHUP right behind its SIGTERM.
        ::raise(SIGHUP);
        EXPECT_TRUE(testsupport::waitUntil([&] { return requests >= 3; }));
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        EXPECT_TRUE(testsupport::waitUntil([&] { return requests >= 4; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(requests, 4);
    }
    EXPECT_EQ(currentHandler(SIGTERM), termBefore);
    EXPECT_EQ(currentHandler(SIGINT), intBefore);
    EXPECT_EQ(currentHandler(SIGHUP), hupBefore);
}

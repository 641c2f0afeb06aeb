#include "CrashReport.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUILL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILL_TEST_ASAN 1
#endif
#endif

namespace testsupport {
namespace {

// The running test's "Suite.Name", kept where the signal handler can read it without
// allocating.
char runningTest[512] = "(no test running)";

class RunningTestName : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        std::snprintf(runningTest, sizeof runningTest, "%s.%s", info.test_suite_name(), info.name());
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        std::snprintf(runningTest, sizeof runningTest, "%s", "(between tests)");
    }
};

void write(const char *text)
{
    const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void crashed(int signal)
{
    write("\n*** crashed with signal ");
    write(strsignal(signal));
    write(" in ");
    write(runningTest);
    write("; stack:\n");
    std::array<void *, 64> frames{};
    backtrace_symbols_fd(frames.data(), backtrace(frames.data(), int(frames.size())), STDERR_FILENO);
    // The default action now: the process ends as it would have, with the same status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void reportCrashes()
{
#ifndef QUILL_TEST_ASAN
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTestName);
    // The unwinder loads on its first use: at a crash it may not be able to.
    std::array<void *, 4> warm{};
    backtrace(warm.data(), int(warm.size()));
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction action {};
        action.sa_handler = crashed;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(signal, &action, nullptr);
    }
#endif
}

} // namespace testsupport

#include "platform/BackgroundPriority.h"

#if defined(Q_OS_LINUX) || defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
// A nice value of 10 gives the thread about a tenth of the main thread's share when both
// want the processor, and all of it when the main thread waits, as it mostly does. Not the
// idle class: under load from other programs that would starve a save for seconds.
constexpr int BackgroundNice = 10;
} // namespace

void BackgroundPriority::applyToCurrentThread()
{
    thread_local bool applied = false;
    if (applied)
        return;
    applied = true;
#if defined(__linux__)
    // Linux keeps a nice value per thread: this one changes only the calling thread.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), BackgroundNice);
#endif
}

} // namespace platform

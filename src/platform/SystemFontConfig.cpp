#include "platform/SystemFontConfig.h"

#include <atomic>
#include <thread>

#include <fontconfig/fontconfig.h>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
std::atomic<bool> fontConfigStarted{false};
std::atomic<bool> fontConfigLoaded{false};
} // namespace

void SystemFontConfig::loadInBackground()
{
    if (fontConfigStarted.exchange(true))
        return;
    std::thread([] {
#ifdef __linux__
        // As the archive's read: the main thread, drawing the first frames, comes first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        // Makes the process's current configuration unless one is made already; two made
        // at once end with one of them kept, without either waiting for the other.
        FcInit();
        fontConfigLoaded = true;
    }).detach();
}

bool SystemFontConfig::loaded()
{
    return fontConfigLoaded;
}

} // namespace platform

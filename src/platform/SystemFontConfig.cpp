#include "platform/SystemFontConfig.h"

#include "platform/LowPriorityRun.h"

#include <atomic>
#include <thread>

#include <fontconfig/fontconfig.h>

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
        // As the archive's read: the main thread, drawing the first frames, comes first.
        lowerThisThreadsPriority();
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

#include "platform/SystemFontConfig.h"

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
        // At the main thread's own priority: where nothing keeps the main thread waiting (no
        // display server to answer), a lower one left this read undone at the first text,
        // which then read the configuration itself as well.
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

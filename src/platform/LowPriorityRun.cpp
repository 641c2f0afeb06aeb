#include "platform/LowPriorityRun.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
// A niceness that leaves the thread a tenth of a contended core: lower would risk starving
// it behind other programs' work.
constexpr int LowPriorityNiceness = 10;
} // namespace

void lowerThisThreadsPriority()
{
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), LowPriorityNiceness);
#endif
}

} // namespace platform

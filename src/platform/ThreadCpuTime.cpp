/*
 * Reads the system's per-thread CPU clock; 2 s and 5 ns give 2000000005.
 */
#include "platform/ThreadCpuTime.h"

#include <ctime>

namespace platform {

qint64 threadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace platform

#include "platform/PagePrefault.h"

#include "platform/LowPriorityRun.h"

#include <cstdint>
#include <thread>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

void prefaultPagesInBackground(const void *address, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (!address || bytes == 0)
        return;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = std::uintptr_t(address) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(address) + bytes + page - 1) & ~(page - 1);
    std::thread([begin, end] {
        // As the archive's read: the main thread, drawing, comes first.
        lowerThisThreadsPriority();
        // Populating never writes the pages' contents, so a draw running meanwhile is safe; a
        // range unmapped meanwhile makes the call fail, and one mapped again for something
        // else is only made present for it.
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
    }).detach();
#else
    (void)address;
    (void)bytes;
#endif
}

} // namespace platform

#include "platform/PagePrefault.h"

#include "platform/LowPriorityRun.h"
#include "platform/ThreadCpuTime.h"

#include <algorithm>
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

bool writePagesSlice(const void *start, std::size_t &written, std::size_t bytes, qint64 sliceNs)
{
    static const std::size_t pageBytes = std::size_t(sysconf(_SC_PAGESIZE));
    constexpr std::size_t ChunkPages = 16;
    auto *pages = const_cast<volatile unsigned char *>(static_cast<const unsigned char *>(start));
    const qint64 until = threadCpuNs() + sliceNs;
    while (written < bytes) {
        const std::size_t end = std::min(bytes, written + ChunkPages * pageBytes);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
        // The chunk's pages made present by the system first: measured on a virtual machine,
        // a chunk populated and then written costs a tenth of one whose pages each fault at
        // their first write.
        const std::uintptr_t begin = (std::uintptr_t(start) + written) & ~std::uintptr_t(pageBytes - 1);
        madvise(reinterpret_cast<void *>(begin), std::uintptr_t(start) + end - begin, MADV_POPULATE_WRITE);
#endif
        for (; written < end; written += pageBytes)
            pages[written] = pages[written];
        if (threadCpuNs() >= until)
            break;
    }
    return written < bytes;
}

} // namespace platform

#include "platform/PagePrefault.h"

#include "platform/LowPriorityRun.h"

#include <cstdint>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {
// The whole pages that hold [address, address + bytes): first page, bytes.
std::pair<std::uintptr_t, std::size_t> wholePages(const void *address, std::size_t bytes)
{
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = std::uintptr_t(address) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(address) + bytes + page - 1) & ~(page - 1);
    return {begin, end - begin};
}
} // namespace

void prefaultPagesInBackground(const void *address, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (!address || bytes == 0)
        return;
    const auto [begin, length] = wholePages(address, bytes);
    std::thread([begin, length] {
        // As work made ahead: the main thread, drawing, comes first.
        lowerThisThreadsPriority();
        // Populating never writes the pages' contents, so a draw running meanwhile is safe; a
        // range unmapped meanwhile makes the call fail, and one mapped again for something
        // else is only made present for it.
        madvise(reinterpret_cast<void *>(begin), length, MADV_POPULATE_WRITE);
    }).detach();
#else
    (void)address;
    (void)bytes;
#endif
}

bool prefaultPages(const void *address, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (!address || bytes == 0)
        return true;
    const auto [begin, length] = wholePages(address, bytes);
    return madvise(reinterpret_cast<void *>(begin), length, MADV_POPULATE_WRITE) == 0;
#else
    (void)address;
    (void)bytes;
    return false;
#endif
}

void readPages(const void *address, std::size_t bytes)
{
    if (!address || bytes == 0)
        return;
    const auto [begin, length] = wholePages(address, bytes);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // Volatile: each read happens, and nothing is written back.
    for (std::size_t offset = 0; offset < length; offset += page)
        (void)*reinterpret_cast<const volatile unsigned char *>(begin + offset);
}

} // namespace platform

#include "platform/PagePrefault.h"

#include <algorithm>
#include <cstdint>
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

// The most pages made present and touched between two looks at the clock.
constexpr std::size_t MostGroupPages = 16;

// One byte of each page of [base + done, base + bytes), at the page's start or, in the first,
// at the range's, handed to `touch`; a group of pages at a time until `budget` has passed.
// The first group is one page and each next one at most twice the last, sized to what is
// left of the budget at the pace so far: while the host was busy, a fixed group of 32 pages of
// a virtual machine held its turn for up to 14 ms.
template<typename Touch>
std::size_t touchPagesWithin(std::uintptr_t base, std::size_t bytes, std::size_t done,
                             std::chrono::microseconds budget, Touch touch)
{
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = std::chrono::steady_clock::now();
    std::size_t group = 1, touched = 0;
    while (done < bytes) {
        const std::uintptr_t from = base + done;
        const std::uintptr_t to = std::min<std::uintptr_t>(base + bytes, (from & ~(page - 1)) + group * page);
        // Made present in one request where the system can; else each is taken at its touch.
        prefaultPages(reinterpret_cast<const void *>(from), to - from);
        for (std::uintptr_t at = from; at < to; at = (at & ~(page - 1)) + page) {
            touch(at);
            ++touched;
        }
        done = to - base;
        // In microseconds as a double: a budget as long as a duration holds would overflow in
        // nanoseconds.
        const double spent = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        const double left = double(budget.count()) - spent;
        if (left <= 0)
            break;
        const double affordable = double(touched) / std::max(spent, 0.001) * left;
        const std::size_t most = std::min(group * 2, MostGroupPages);
        group = affordable >= double(most) ? most : std::max<std::size_t>(1, std::size_t(affordable));
    }
    return done;
}
} // namespace

std::size_t writePagesWithin(void *address, std::size_t bytes, std::size_t done, std::chrono::microseconds budget)
{
    if (!address)
        return bytes;
    return touchPagesWithin(std::uintptr_t(address), bytes, done, budget,
                            [](std::uintptr_t at) { *reinterpret_cast<volatile unsigned char *>(at) = 0; });
}

std::size_t readPagesWithin(const void *address, std::size_t bytes, std::size_t done, std::chrono::microseconds budget)
{
    if (!address)
        return bytes;
    // Volatile: each read happens, and nothing is written back.
    return touchPagesWithin(std::uintptr_t(address), bytes, done, budget,
                            [](std::uintptr_t at) { (void)*reinterpret_cast<const volatile unsigned char *>(at); });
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

} // namespace platform

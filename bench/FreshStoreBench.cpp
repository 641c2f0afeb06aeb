// The floor of a window's first frame at a size its store does not hold: the least the main
// thread spends before any drawing. On X the store lives in a segment that the X server makes
// at that moment and shares with the program, so none of it can be touched ahead: every page
// of the window's size is fresh, and the frame writes every one of them (the window's
// background is filled whole). Here that segment is made as the server makes it (a shared
// file in memory, mapped), its pages are made present in one request (as the window's reserve
// asks, see platform::prefaultPages) and then filled once, the frame's first pass over them.
//
// The sizes are the session bench's maximise on X at a scale of 1 (its window of 1280 x 860
// enlarged 2.2 x 1.6) and the window it comes back to. "populate_ms" and "fill_ms" split each
// iteration's main-thread CPU; "page_us" is the whole per page. On a virtual machine whose
// host shadows the program's page tables the first access to each present page costs
// microseconds (read or written alike; a touch by the kernel's own mapping does not count), so
// the fill, not the populating, is most of the floor.
#include "support/BenchMain.h"

#include "platform/PagePrefault.h"
#include "platform/ThreadCpuTime.h"

#include <QSize>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void BM_FreshStoreFirstFrame(benchmark::State &state)
{
    const QSize pixels(int(state.range(0)), int(state.range(1)));
    const std::size_t bytes = std::size_t(pixels.width()) * std::size_t(pixels.height()) * 4;
    double populateNs = 0, fillNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int fd = memfd_create("fresh-store", 0);
        void *memory = fd >= 0 && ftruncate(fd, off_t(bytes)) == 0
            ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
            : MAP_FAILED;
        if (memory == MAP_FAILED) {
            state.SkipWithError("no shared memory");
            if (fd >= 0)
                close(fd);
            break;
        }
        state.ResumeTiming();
        const qint64 cpu0 = platform::threadCpuNs();
        platform::prefaultPages(memory, bytes);
        const qint64 cpu1 = platform::threadCpuNs();
        std::memset(memory, 0xee, bytes);
        benchmark::ClobberMemory();
        const qint64 cpu2 = platform::threadCpuNs();
        populateNs += double(cpu1 - cpu0);
        fillNs += double(cpu2 - cpu1);
        state.PauseTiming();
        munmap(memory, bytes);
        close(fd);
        state.ResumeTiming();
    }
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double pages = double(bytes) / double(sysconf(_SC_PAGESIZE));
    state.counters["populate_ms"] = populateNs / n / 1e6;
    state.counters["fill_ms"] = fillNs / n / 1e6;
    state.counters["page_us"] = (populateNs + fillNs) / n / pages / 1e3;
}

} // namespace

BENCHMARK(BM_FreshStoreFirstFrame)->Args({2816, 1376})->Args({1280, 860})->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}

#pragma once

#include <benchmark/benchmark.h>
#include <functional>

// What a user feels of work on the main thread: a 1 ms timer ticks while an action runs from
// the event loop, and the longest stretch of main-thread CPU time between two ticks is the
// stall (the window can neither paint nor answer input for that long). The work the action
// leaves behind (posted events, layouts, paints) runs before the measurement ends, so the
// total is everything the action cost the main thread.
class ActionStallProbe {
public:
    struct Result {
        double totalMs = 0.0;
        double longestStallMs = 0.0;
    };

    // Runs `action` from a running event loop and keeps the loop turning until it has been
    // idle for `idleMs` milliseconds.
    static Result run(const std::function<void()> &action, int idleMs = 20);

    // One benchmark iteration of run(): its total as the iteration's (manual) time, and the
    // longest stall as the counter "stall_ms" beside it.
    static void measure(benchmark::State &state, const std::function<void()> &action);

    // Five runs of one iteration each, reported as their minimum, timed by measure().
    static void configure(benchmark::internal::Benchmark *bench);

    // The main thread's CPU time so far, in milliseconds.
    static double threadCpuMs();
};

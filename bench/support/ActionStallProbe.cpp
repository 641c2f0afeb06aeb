/*
 * Runs an action inside an event loop and measures the calling thread's CPU time, in total and as
 * the longest stretch between two ticks of a 1 ms timer. A busy thread cannot serve the timer, so
 * a stall shows as a large gap. Once the action has returned, a run of idle ticks ends the loop.
 */
#include "support/ActionStallProbe.h"

#include "support/StallProbe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <vector>

double ActionStallProbe::threadCpuMs()
{
    return double(StallProbe::threadCpuNs()) / 1e6;
}

ActionStallProbe::Result ActionStallProbe::run(const std::function<void()> &action, int idleMs)
{
    // A tick that found less CPU time than this since the one before saw an idle loop.
    constexpr double IdleTick = 0.25;
    QEventLoop loop;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);

    Result result;
    const double start = threadCpuMs();
    double lastTick = start;
    double lastBusy = start;
    int idleTicks = 0;
    bool acted = false;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        const double now = threadCpuMs();
        const double gap = now - lastTick;
        lastTick = now;
        result.longestStallMs = std::max(result.longestStallMs, gap);
        // Ticks from an event loop nested in the action must not count as idle.
        if (!acted)
            return;
        if (gap < IdleTick) {
            if (++idleTicks >= idleMs)
                loop.quit();
        } else {
            // Idle ticks must be consecutive, so work the action left queued is still measured.
            idleTicks = 0;
            lastBusy = now;
        }
    });
    QTimer::singleShot(0, &loop, [&] {
        action();
        acted = true;
    });
    ticker.start();
    loop.exec();
    // Leaves out the idle tail.
    result.totalMs = lastBusy - start;
    return result;
}

void ActionStallProbe::measure(benchmark::State &state, const std::function<void()> &action)
{
    const Result result = run(action);
    // Takes seconds: 250 ms goes in as 0.25.
    state.SetIterationTime(result.totalMs / 1e3);
    state.counters["stall_ms"] = std::max(state.counters["stall_ms"].value, result.longestStallMs);
}

void ActionStallProbe::configure(benchmark::internal::Benchmark *bench)
{
    bench->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
}

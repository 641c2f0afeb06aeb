#include "support/BenchMain.h"

#include "platform/ShutdownHooks.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

int runBenchmarks(int argc, char **argv, const std::function<void()> &describe)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (describe)
        describe();
    benchmark::RunSpecifiedBenchmarks();
    // Threads the benchmarks started (the network thread) stop while the application exists.
    platform::runShutdownHooks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Sets up the Qt application object a benchmark program needs, then runs the shared sequence of
 * arguments, description, benchmarks and shutdown.
 */
#include "support/BenchMain.h"

#include "platform/ShutdownHooks.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
int runWith(int argc, char **argv, const std::function<void()> &describe)
{
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
    // Removes the flags it knows from argv; whatever is left is reported as unrecognised and ends
    // the program with 1.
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
} // namespace

int runBenchmarks(int argc, char **argv, const std::function<void()> &describe)
{
    QCoreApplication app(argc, argv);
    return runWith(argc, argv, describe);
}

int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &describe)
{
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runWith(argc, argv, describe);
}

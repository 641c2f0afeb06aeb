#include "support/BenchMain.h"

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
    benchmark::Shutdown();
    return 0;
}

#pragma once

#include <functional>

// The main() of a benchmark program: a QCoreApplication (the store posts through Qt's event
// machinery) stamped with the data file's application version, then the benchmarks the
// command line asks for. `describe`, when given, prints what they run over once the
// arguments are accepted. Answers the program's exit code.
int runBenchmarks(int argc, char **argv, const std::function<void()> &describe = {});

// The same with a QApplication on the offscreen platform, for benchmarks that lay out and
// draw widgets.
int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &describe = {});

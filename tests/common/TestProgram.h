#pragma once

#include <QByteArray>

namespace testsupport {

// Runs every GoogleTest case of a test program inside a QApplication on the Qt platform
// `platform`, with the data, configuration, cache and runtime folders pointed at a fresh
// temporary folder, so that no test reads or writes the user's real files.
int runTestProgram(int argc, char **argv, const QByteArray &platform);

} // namespace testsupport

#include "TestProgram.h"

#include "CrashReport.h"
#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "platform/ShutdownHooks.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Read by LeakSanitizer in a build with AddressSanitizer, unused otherwise. The session
// bus library keeps the buffer its reading thread last filled until the process ends: Qt's
// bus thread never closes its connection. Leaks of our own code are all reported.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace testsupport {

int runTestProgram(int argc, char **argv, const QByteArray &platform)
{
    qputenv("QT_QPA_PLATFORM", platform);
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    setTestHome(home.path());

    QApplication app(argc, argv);
    platform::AppPaths::configureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    reportCrashes();
    const int result = RUN_ALL_TESTS();
    // Threads that parts of the application started (the network thread) stop here, while
    // the application object still exists; with no hooks registered this does nothing.
    platform::runShutdownHooks();
    return result;
}

} // namespace testsupport

#include "TestProgram.h"

#include "TestSupport.h"
#include "platform/AppPaths.h"
#include "platform/ShutdownHooks.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    const int result = RUN_ALL_TESTS();
    // Threads that parts of the application started (the network thread) stop here, while
    // the application object still exists; with no hooks registered this does nothing.
    platform::runShutdownHooks();
    return result;
}

} // namespace testsupport

// Shared main of every test program: a QApplication on the offscreen platform, with the
// data and configuration folders pointed at a fresh temporary folder so that no test
// reads or writes the user's real files.
#include "TestSupport.h"

#include "platform/AppPaths.h"
#include "platform/ShutdownHooks.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toLocal8Bit();
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    testsupport::setTestHome(home.path());

    QApplication app(argc, argv);
    platform::AppPaths::configureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Threads that parts of the application started (the network thread) stop here, while
    // the application object still exists; with no hooks registered this does nothing.
    platform::runShutdownHooks();
    return result;
}

#include "TestProgram.h"

#include "TestSupport.h"
#include "platform/AppPaths.h"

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
    return RUN_ALL_TESTS();
}

} // namespace testsupport

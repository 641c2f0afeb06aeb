// Quitting with the record editor, the category editor or a message open, by Quit, the
// close button or SIGTERM, on the offscreen platform (QuitWithPopovers.h tells what is
// checked; tests/display does the same on the X server).
#include "QuitWithPopovers.h"

class QuitWithPopoversChild : public quitwithpopovers::Child<ShellFixture> {};

TEST_F(QuitWithPopoversChild, OpensThePopoverThenQuits)
{
    if (!asked())
        GTEST_SKIP() << "run by QuitWithPopovers as a program of its own";
    writeThirtyRecords();
    AppDelegate &delegate = launch();
    delegate.window()->setFrame(QRect(0, 0, 1280, 820), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate.window()));
    openPopoverThenQuit();
}

TEST(QuitWithPopovers, QuitCloseAndSIGTERMWithEachPopoverOpenEndCleanlyAndKeepEveryWrite)
{
    quitwithpopovers::expectEveryWayEndsCleanly(QStringLiteral("QuitWithPopoversChild.OpensThePopoverThenQuits"));
}

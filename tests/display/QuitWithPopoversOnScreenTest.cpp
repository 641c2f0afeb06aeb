// Quitting with the record editor, the category editor or a message open, by Quit, the
// close button or SIGTERM, with the window on the X server (QuitWithPopovers.h tells what
// is checked).
#include "PopoverOnScreen.h"
#include "QuitWithPopovers.h"

class QuitWithPopoversOnScreenChild : public quitwithpopovers::Child<PopoverOnScreen> {};

TEST_F(QuitWithPopoversOnScreenChild, OpensThePopoverThenQuits)
{
    if (!asked())
        GTEST_SKIP() << "run by QuitWithPopoversOnScreen as a program of its own";
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    openPopoverThenQuit();
}

TEST(QuitWithPopoversOnScreen, QuitCloseAndSIGTERMWithEachPopoverOpenEndCleanlyAndKeepEveryWrite)
{
    quitwithpopovers::expectEveryWayEndsCleanly(
        QStringLiteral("QuitWithPopoversOnScreenChild.OpensThePopoverThenQuits"));
}

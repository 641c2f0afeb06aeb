// A first start, with no frame kept from before, on the X server the test runs on: the whole
// window lies within the screen's available area, its bottom edge (and the buttons there)
// included, wherever that area can hold the window's smallest size. The display program's
// screen is 1600 x 1000; the screens of a small laptop and of scaled desktops run it again
// (tests/CMakeLists.txt).
#include "ShellFixture.h"
#include "shell/WindowFrame.h"

#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
class FirstStartOnScreen : public ShellFixture {};
} // namespace

TEST_F(FirstStartOnScreen, TheWholeWindowLiesWithinTheScreen)
{
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    const QRect area = window->screen()->availableGeometry();
    if (area.width() < window->minimumWidth() || area.height() < window->minimumHeight())
        GTEST_SKIP() << "the screen cannot hold the window's smallest size";
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << "window " << frame.x() << "," << frame.y() << " " << frame.width() << " x "
                                      << frame.height() << " on " << area.width() << " x " << area.height();
    // As large as the screen lets it be, up to its first size, and in the middle.
    EXPECT_EQ(frame.size(), (WindowFrame::DefaultSize + QSize(0, AppDelegate::TitleBarHeight)).boundedTo(area.size()));
    EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
    EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
}

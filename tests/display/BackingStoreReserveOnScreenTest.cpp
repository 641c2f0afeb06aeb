// The main window's backing store on the real X server: made at the window's own size for its
// first frame, and sized ahead for a resize drag only once the start has settled, or at the
// first resize before then. A reserve made in an idle turn takes over what the window showed;
// the real window shows what it renders afterwards.
#include "PopoverOnScreen.h"
#include "TestSupport.h"

#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/BackingStoreReserve.h"

#include <QBackingStore>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct ShownWindow {
    std::unique_ptr<AdaptiveTitleBarWindow> window{AdaptiveTitleBarWindow::create()};
    BackingStoreReserve *reserve = nullptr;

    explicit ShownWindow(QSize size)
    {
        window->setFrame(QRect(QPoint(40, 40), size), false);
        reserve = window->findChild<BackingStoreReserve *>();
        window->show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(window.get()); }
    QSize storeSize() const { return window->backingStore() ? window->backingStore()->size() : QSize(); }
};

} // namespace

TEST(BackingStoreReserveOnScreen, TheFirstFrameGetsAStoreOfTheWindowsSizeAndTheReserveFollowsLater)
{
    ASSERT_TRUE(BackingStoreReserve::applies());
    QElapsedTimer sinceShown;
    sinceShown.start();
    ShownWindow shown(QSize(900, 600));
    ASSERT_NE(shown.reserve, nullptr);
    ASSERT_TRUE(shown.exposed());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.storeSize().isEmpty(); }, 10000));
    if (sinceShown.elapsed() < BackingStoreReserve::ReserveDelayMs) {
        EXPECT_FALSE(shown.reserve->reserved());
        EXPECT_EQ(shown.storeSize(), QSize(900, 600));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.reserve->reserved(); }, BackingStoreReserve::ReserveDelayMs + 3000));
    EXPECT_GE(sinceShown.elapsed(), BackingStoreReserve::ReserveDelayMs);
    // The window draws itself at its own size again, within the reserve, with nothing else
    // asking for a frame.
    EXPECT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == QSize(900, 600); }, 10000));
    // A drag outwards within the reserve keeps it; the window shows at every size.
    for (int step = 1; step <= 5; ++step) {
        const QSize size(900 + 40 * step, 600 + 24 * step);
        shown.window->resize(size);
        EXPECT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == size; }, 10000)) << step;
    }
    EXPECT_TRUE(shown.reserve->reserved());
}

TEST(BackingStoreReserveOnScreen, AWindowResizedBeforeTheReserveGetsItAtOnce)
{
    QElapsedTimer sinceShown;
    sinceShown.start();
    ShownWindow shown(QSize(900, 600));
    ASSERT_TRUE(shown.exposed());
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == QSize(900, 600); }, 10000));
    if (shown.reserve->reserved() || sinceShown.elapsed() >= BackingStoreReserve::ReserveDelayMs)
        GTEST_SKIP() << "the machine took longer to show the window than the reserve waits";
    shown.window->resize(QSize(960, 640));
    EXPECT_TRUE(shown.reserve->reserved());
    // Drawn into by the frame of the new size.
    EXPECT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == QSize(960, 640); }, 10000));
}

namespace {
class BackingStoreReserveOfTheMainWindow : public ChartOnScreen {};
} // namespace

TEST_F(BackingStoreReserveOfTheMainWindow, TheWindowShowsWhatItRendersOnceItHasDrawnIntoTheReserve)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    auto *reserve = window()->findChild<BackingStoreReserve *>();
    ASSERT_NE(reserve, nullptr);
    QWidget *dashboard = showScreen(SidebarItem::Dashboard);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reserve->reserved(); }, BackingStoreReserve::ReserveDelayMs + 10000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return window()->backingStore()->size() == window()->size(); }, 10000));
    // The new segment holds what the window showed: shown whole from the store, as after the
    // window is uncovered, it is the window as rendered, without a paint in between.
    window()->backingStore()->flush(QRegion(window()->rect()), window()->windowHandle());
    expectWidgetOnScreenAsRendered(dashboard, "reserve-dashboard");
    // A page shown afterwards is drawn into the reserve, as is a step outwards.
    expectWidgetOnScreenAsRendered(showScreen(SidebarItem::LineChart), "reserve-line");
    const QSize larger = window()->size() + QSize(40, 24);
    window()->resize(larger);
    ASSERT_TRUE(testsupport::waitUntil([&] { return window()->backingStore()->size() == larger; }, 10000));
    expectWidgetOnScreenAsRendered(showScreen(SidebarItem::LineChart), "reserve-line-larger");
}

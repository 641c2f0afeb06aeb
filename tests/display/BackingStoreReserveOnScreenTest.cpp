// The main window's backing store on the real X server: made at the window's own size for its
// first frame, and sized ahead for a resize drag only once the start has settled, or at the
// first resize before then.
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
    QTest::qWait(50);
    if (sinceShown.elapsed() < BackingStoreReserve::ReserveDelayMs) {
        EXPECT_FALSE(shown.reserve->reserved());
        EXPECT_EQ(shown.storeSize(), QSize(900, 600));
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.reserve->reserved(); }, BackingStoreReserve::ReserveDelayMs + 3000));
    EXPECT_GE(sinceShown.elapsed(), BackingStoreReserve::ReserveDelayMs);
    // The next frame draws at the window's size again, within the reserve.
    shown.window->update();
    QTest::qWait(50);
    EXPECT_EQ(shown.storeSize(), QSize(900, 600));
    // A drag outwards within the reserve keeps it; the window shows at every size.
    for (int step = 1; step <= 5; ++step) {
        shown.window->resize(QSize(900 + 40 * step, 600 + 24 * step));
        QTest::qWait(20);
        EXPECT_EQ(shown.storeSize(), shown.window->size()) << step;
    }
    EXPECT_TRUE(shown.reserve->reserved());
}

TEST(BackingStoreReserveOnScreen, AWindowResizedBeforeTheReserveGetsItAtOnce)
{
    ShownWindow shown(QSize(900, 600));
    ASSERT_TRUE(shown.exposed());
    QTest::qWait(50);
    ASSERT_FALSE(shown.reserve->reserved());
    shown.window->resize(QSize(960, 640));
    EXPECT_TRUE(shown.reserve->reserved());
    QTest::qWait(50);
    EXPECT_EQ(shown.storeSize(), QSize(960, 640));
}

// The main window's backing store on the real X server: made at the window's own size for its
// first frame, and sized ahead for a resize drag only once the start has settled, or at the
// first resize before then. The reserve made in an idle turn has its pages written in later
// idle turns and the window then draws itself whole into it, unasked; the real window shows
// what it renders afterwards.
#include "PopoverOnScreen.h"
#include "TestSupport.h"

#include "platform/IdleTurns.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/BackingStoreReserve.h"
#include "widgets/WrittenStoreShow.h"
#include "platform/BackingStoreImage.h"

#include <QPainter>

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
    // The store is the reserve until its pages are written; then the window draws itself at
    // its own size again, within the reserve, with nothing else asking for a frame.
    EXPECT_TRUE(shown.reserve->warming());
    EXPECT_EQ(shown.storeSize(), QSize(int(900 * BackingStoreReserve::SideFactor), int(600 * BackingStoreReserve::SideFactor)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shown.reserve->warming(); }, 3000));
    EXPECT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == QSize(900, 600); }, 1000));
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
    // Drawn into at once by the frame of the new size: nothing is left for idle turns.
    EXPECT_FALSE(shown.reserve->warming());
    QTest::qWait(50);
    EXPECT_EQ(shown.storeSize(), QSize(960, 640));
}

TEST(BackingStoreReserveOnScreen, AStoreGivenUpWhileItsPagesAreWrittenEndsTheWriting)
{
    ShownWindow shown(QSize(1000, 700));
    ASSERT_TRUE(shown.exposed());
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.reserve->reserved(); }, BackingStoreReserve::ReserveDelayMs + 3000));
    ASSERT_TRUE(shown.reserve->warming());
    // Larger than the reserve: the segment whose pages were being written is gone, and the
    // next idle turn (a few of the loop's fallback periods here) ends the writing rather than
    // going on with memory that is no longer the store's.
    // The resize reaches the store once the server has answered it: on a busy machine that
    // alone can take longer than the few idle periods the writing is given to notice it.
    shown.window->resize(QSize(1500, 1000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == QSize(1500, 1000); }, 3000));
    QTest::qWait(5 * platform::IdleTurns::FallbackIntervalMs);
    EXPECT_FALSE(shown.reserve->warming());
    // And once more down to a size the new reserve gives up as well.
    shown.window->resize(QSize(500, 400));
    EXPECT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == QSize(500, 400); }, 1000));
    EXPECT_FALSE(shown.reserve->warming());
}

namespace {
class BackingStoreReserveOfTheMainWindow : public ChartOnScreen {};
} // namespace

TEST_F(BackingStoreReserveOfTheMainWindow, TheWindowShowsWhatItRendersOnceItHasDrawnIntoTheReserve)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    auto *reserve = window()->findChild<BackingStoreReserve *>();
    ASSERT_NE(reserve, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reserve->reserved() && !reserve->warming(); },
                                       BackingStoreReserve::ReserveDelayMs + 5000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return window()->backingStore()->size() == window()->size(); }, 1000));
    expectWidgetOnScreenAsRendered(showScreen(SidebarItem::Dashboard), "reserve-dashboard");
    // A page shown afterwards is drawn into the reserve, as is a step outwards.
    expectWidgetOnScreenAsRendered(showScreen(SidebarItem::LineChart), "reserve-line");
    window()->resize(window()->size() + QSize(40, 24));
    QTest::qWait(100);
    expectWidgetOnScreenAsRendered(showScreen(SidebarItem::LineChart), "reserve-line-larger");
}

// The main window's way onto the screen at start: its store, a segment shared with the X
// server, made and written while the window is hidden; the window then shows, its first frame
// drawn into that same segment, and the screen shows what it renders.
TEST_F(PopoverOnScreen, AWindowShownOnItsWrittenStoreDrawsItsFirstFrameThere)
{
    struct Painted : QWidget {
        void paintEvent(QPaintEvent *) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), QColor(30, 120, 200));
            painter.fillRect(QRect(40, 40, 200, 120), QColor(240, 200, 40));
        }
    };
    auto window = std::make_unique<Painted>();
    window->setGeometry(60, 60, 700, 450);
    WrittenStoreShow::run(window.get(), [&] { window->show(); });
    ASSERT_FALSE(window->isVisible());
    ASSERT_NE(window->backingStore(), nullptr);
    const QImage *store = platform::backingStoreImage(window->backingStore());
    ASSERT_NE(store, nullptr) << "the store paints into an image shared with the server";
    const uchar *bits = store->constBits();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(50);
    store = platform::backingStoreImage(window->backingStore());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->constBits(), bits) << "the first frame kept the written store";
    EXPECT_EQ(window->backingStore()->size(), QSize(700, 450));
    expectWidgetOnScreenAsRendered(window.get(), "written-store-window");
}

// The main window's backing store on the real X server: made at the window's own size for its
// first frame, and sized ahead for a resize drag only once the start has settled, or at the
// first resize before then. A reserve made in an idle turn takes over what the window showed;
// the real window shows what it renders afterwards.
#include "PopoverOnScreen.h"
#include "TestSupport.h"

#include "widgets/AdaptiveTitleBarWindow.h"
#include "platform/BackingStoreImage.h"
#include "widgets/BackingStoreReserve.h"
#include "widgets/FadeLayer.h"

#include <QAbstractButton>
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
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.reserve->reserved(); }, BackingStoreReserve::ReserveDelayMs + 30000));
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

// A maximise on a screen the reserve covers, once the start has settled: the window's paint at
// the larger size lands on pages of the segment already handed over, not on fresh ones beyond
// the rows the window took before (thousands of first touches at twice the pixels).
TEST(BackingStoreReserveOnScreen, AWindowEnlargedWithinTheReserveDrawsIntoPagesTouchedAhead)
{
    const QSize start(900, 600);
    ShownWindow shown(start);
    ASSERT_TRUE(shown.exposed());
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.reserve->reserved() && !shown.reserve->carrying(); },
                                       BackingStoreReserve::ReserveDelayMs + 30000));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == start; }, 10000));
    // Just within the reserve on both sides, so that its segment stays.
    const QSize within = (QSizeF(start) * (BackingStoreReserve::SideFactor - 0.03)).toSize();
    const qreal ratio = shown.window->devicePixelRatio();
    const QSize added = (QSizeF(within) * ratio).toSize();
    const QSize before = (QSizeF(start) * ratio).toSize();
    const long newPages = (qint64(added.width()) * added.height() - qint64(before.width()) * before.height()) * 4 / 4096;
    const long faultsBefore = testsupport::pageFaultsOfThisThread();
    shown.window->resize(within);
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown.storeSize() == within; }, 10000));
    const long faults = testsupport::pageFaultsOfThisThread() - faultsBefore;
    EXPECT_TRUE(shown.reserve->reserved());
    EXPECT_LT(faults, newPages / 4) << "the store's rows beyond the window's first size were touched first by its paint ("
                                    << newPages << " pages)";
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
class BackingStoreReserveOfTheMainWindow : public ChartOnScreen {
protected:
    // The application started over seven years of records, its dashboard shown: the main
    // window's reserve, or null.
    BackingStoreReserve *startOnTheDashboard()
    {
        if (!startWith(QStringLiteral("seven-years.json")))
            return nullptr;
        showScreen(SidebarItem::Dashboard);
        return window()->findChild<BackingStoreReserve *>();
    }
};
} // namespace

TEST_F(BackingStoreReserveOfTheMainWindow, TheWindowShowsWhatItRendersOnceItHasDrawnIntoTheReserve)
{
    BackingStoreReserve *reserve = startOnTheDashboard();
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

namespace {
// Notes whether the reserve still carried the picture when the window was uncovered, before
// anything else handles the exposure.
struct ExposeWatch : QObject {
    BackingStoreReserve *reserve = nullptr;
    int exposures = 0;
    int whileCarried = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            ++exposures;
            whileCarried += reserve->carrying() ? 1 : 0;
        }
        return false;
    }
};
} // namespace

TEST_F(BackingStoreReserveOfTheMainWindow, APartUncoveredWhileThePictureIsCarriedShowsTheWindow)
{
    BackingStoreReserve *reserve = startOnTheDashboard();
    ASSERT_NE(reserve, nullptr);
    QWidget *dashboard = showScreen(SidebarItem::Dashboard);
    // Another program's window over part of the dashboard, there before the reserve is made.
    QWidget cover;
    cover.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QPalette palette = cover.palette();
    palette.setColor(QPalette::Window, QColor(255, 0, 255));
    cover.setPalette(palette);
    cover.setAutoFillBackground(true);
    cover.setGeometry(QRect(dashboard->mapToGlobal(QPoint(40, 40)), QSize(360, 240)));
    cover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cover));
    if (reserve->reserved())
        GTEST_SKIP() << "the machine took longer to start than the reserve waits";
    // At a fractional pixel ratio nothing drawn is carried over, and the window is drawn whole
    // into the reserve once its pages are read; until then the store holds nothing drawn all
    // the same.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reserve->carrying(); }, BackingStoreReserve::ReserveDelayMs + 10000));
    // Uncovered at once, while the store is the new segment that holds nothing drawn yet.
    ExposeWatch watch;
    watch.reserve = reserve;
    window()->windowHandle()->installEventFilter(&watch);
    cover.hide();
    ASSERT_TRUE(testsupport::waitUntil([&] { return watch.exposures > 0; }, 10000));
    window()->windowHandle()->removeEventFilter(&watch);
    EXPECT_GT(watch.whileCarried, 0) << "the reserve was done before the window was uncovered";
    expectWidgetOnScreenAsRendered(dashboard, "uncovered-while-carried");
    EXPECT_FALSE(reserve->carrying());
    EXPECT_EQ(window()->backingStore()->size(), window()->size());
}

TEST_F(BackingStoreReserveOfTheMainWindow, APageChosenWhileThePictureIsCarriedIsDrawnOverIt)
{
    BackingStoreReserve *reserve = startOnTheDashboard();
    ASSERT_NE(reserve, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reserve->carrying(); }, BackingStoreReserve::ReserveDelayMs + 10000));
    // The person picks another page through its button in the sidebar: the new page is drawn
    // over the picture put back, and the rest of the window (the sidebar, the title bar) is
    // the picture itself; at a fractional pixel ratio, with no picture, the window is drawn
    // whole.
    QTest::mouseClick(m_delegate->sidebarButton(SidebarItem::AnnualChart), Qt::LeftButton);
    EXPECT_FALSE(reserve->carrying());
    expectWidgetOnScreenAsRendered(window(), "page-chosen-while-carried");
}

// What reads the window's pixels while the reserve is being made (a popover about to fade in
// over them) has the window painted first, and finds in the store the window as it renders:
// the picture put back, or at a fractional pixel ratio, where none is carried, the window drawn
// whole.
TEST_F(BackingStoreReserveOfTheMainWindow, TheStoreReadWhileTheReserveIsMadeHoldsTheWindow)
{
    BackingStoreReserve *reserve = startOnTheDashboard();
    ASSERT_NE(reserve, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return reserve->carrying(); }, BackingStoreReserve::ReserveDelayMs + 10000));
    FadeLayer::paintWindow(window());
    EXPECT_FALSE(reserve->carrying());
    QBackingStore *store = window()->backingStore();
    ASSERT_EQ(store->size(), window()->size());
    const QImage *pixels = platform::backingStoreImage(store);
    ASSERT_NE(pixels, nullptr);
    const QImage rendered = window()->grab().toImage();
    EXPECT_LT(testsupport::meanChannelDifference(pixels->convertToFormat(rendered.format()), rendered), 1.0)
        << pixels->width() << " x " << pixels->height() << " against " << rendered.width() << " x " << rendered.height();
}

// The frameless title-bar windows: the kind chosen at creation, the tall window's bar
// height, window-button layout, delegate, swallowed legacy operations and content
// replacement; the legacy window's own layout and drawing; dragging, double clicks and
// the edge-resize bands shared by both.
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/AutoresizingMask.h"
#include "widgets/DefensiveTitleBarWindow.h"
#include "widgets/LegacyTitleBarWindow.h"
#include "widgets/TallTitleBarWindow.h"
#include "widgets/TitleBarWindowDelegate.h"
#include "widgets/TrafficLightButton.h"
#include "widgets/VisualEffectView.h"
#include "widgets/WindowEdgeResizer.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Puts the process-wide test result and double-click action back to -1 and Zoom, not to whatever
// they were before. As a destructor it also runs when a failed ASSERT returns early, so a forced
// window kind cannot leak into later tests.
struct SystemTestGuard {
    ~SystemTestGuard()
    {
        AdaptiveTitleBarWindow::setSystemTestResultForTesting(-1);
        AdaptiveTitleBarWindow::setDoubleClickAction(AdaptiveTitleBarWindow::DoubleClickAction::Zoom);
    }
};

// Delivers one mouse event synchronously, without the event queue. The global position is worked
// out from where the target is at the moment of the call, so the same local point means another
// screen point once the window has moved.
void sendMouse(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    const QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent event(type, QPointF(local), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Counts the resize calls so that a test can compare the number before and after one step.
class CountingDelegate : public TitleBarWindowDelegate {
public:
    void windowDidResize(AdaptiveTitleBarWindow *) override { ++resizes; }
    int resizes = 0;
};

} // namespace

TEST(AdaptiveTitleBarWindow, CreatesTheTallWindowUnlessTheSystemLacksIt)
{
    SystemTestGuard guard;
    // create() hands over ownership, which the unique_ptr takes. With no result forced, the tall
    // kind is expected.
    std::unique_ptr<AdaptiveTitleBarWindow> tall(AdaptiveTitleBarWindow::create());
    EXPECT_NE(dynamic_cast<DefensiveTitleBarWindow *>(tall.get()), nullptr);
    EXPECT_TRUE(tall->windowFlags() & Qt::FramelessWindowHint);

    // A result of 0 makes the next create() choose the legacy kind; the window already made stays
    // what it is.
    AdaptiveTitleBarWindow::setSystemTestResultForTesting(0);
    std::unique_ptr<AdaptiveTitleBarWindow> legacy(AdaptiveTitleBarWindow::create());
    EXPECT_NE(dynamic_cast<LegacyTitleBarWindow *>(legacy.get()), nullptr);
}

TEST(TallTitleBarWindow, BarHeightIsNeverBelowTheStandardAndGrowsTheFrameOnce)
{
    DefensiveTitleBarWindow window;
    const double standard = TallTitleBarWindow::defaultTitleBarHeight();
    // Until a height is set the bar reports 0, not the standard height.
    EXPECT_EQ(window.titleBarHeight(), 0.0);

    // Asking for 10 gives the standard height: the request is raised, not refused.
    window.setTitleBarHeight(10);
    EXPECT_EQ(window.titleBarHeight(), standard);

    // The growth is measured on a second window, because the first already has a bar height and
    // would grow only by a difference.
    DefensiveTitleBarWindow fresh;
    fresh.setFrame(QRect(100, 200, 900, 500), false);
    fresh.setTitleBarHeight(40);
    // The bar goes from 0 to 40, so 500 + 40 = 540. The content keeps its 500 pixels and only
    // moves down below the bar.
    EXPECT_EQ(fresh.frame(), QRect(100, 200, 900, 540)) << "top edge stays, the window grows by the whole height";
    EXPECT_EQ(fresh.titleBarView()->geometry(), QRect(0, 0, 900, 40));
    EXPECT_EQ(fresh.contentView()->geometry(), QRect(0, 40, 900, 500));

    // Setting the same height again must add nothing; adding the whole height on each call would
    // give 580 here.
    fresh.setTitleBarHeight(40);
    EXPECT_EQ(fresh.frame(), QRect(100, 200, 900, 540));
    EXPECT_EQ(fresh.titleBarHeight(), 40.0);
}

TEST(TallTitleBarWindow, WindowButtonsKeepTheStandardTopMarginOrAreCentred)
{
    DefensiveTitleBarWindow window;
    window.setTitleBarHeight(40);
    const QList<QAbstractButton *> buttons = window.standardButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0], window.standardWindowButton(0));
    EXPECT_EQ(buttons[2], window.standardWindowButton(2));
    // Button sizes are read from the widgets, so the expected positions follow whatever size the
    // buttons have.
    const int w = buttons[0]->width();
    const int h = buttons[0]->height();
    const double left = window.trafficLightButtonsLeftMargin();
    EXPECT_EQ(left, TallTitleBarWindow::defaultTrafficLightLeftMargin());

    EXPECT_TRUE(window.centerTrafficLightButtons());
    for (int i = 0; i < 3; ++i) {
        // Neighbours are a button width plus a gap of 6 apart: buttons 14 wide would start 20
        // pixels from one another.
        EXPECT_EQ(buttons[i]->x(), int(left) + i * (w + 6));
        // Half of the 40-pixel bar less half a button, in whole numbers: a height of 14 gives y =
        // 13, and so does 15, since 15 / 2 is 7.
        EXPECT_EQ(buttons[i]->y(), 20 - h / 2);
    }

    window.setCenterTrafficLightButtons(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->x(), int(left) + i * (w + 6));
        EXPECT_EQ(buttons[i]->y(), int(TallTitleBarWindow::defaultTrafficLightTopMargin()))
            << "the standard distance from the top, however tall the bar";
    }

    window.setTrafficLightButtonsLeftMargin(20);
    EXPECT_EQ(buttons[0]->x(), int(left)) << "a new margin waits for the next layout";
    // Widening the frame by 10 is a real size change, which brings on the layout that picks up the
    // stored margin.
    window.setFrame(window.frame().adjusted(0, 0, 10, 0), false);
    EXPECT_EQ(buttons[0]->x(), 20);
}

TEST(TallTitleBarWindow, DelegateHearsResizesAfterTheWindowLaidOut)
{
    DefensiveTitleBarWindow window;
    EXPECT_EQ(window.delegate(), nullptr);
    CountingDelegate delegate;
    window.setDelegate(&delegate);
    EXPECT_EQ(window.delegate(), &delegate);
    window.setTitleBarHeight(40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Showing the window may already have reported resizes, so the count is taken from here rather
    // than from zero.
    const int before = delegate.resizes;
    window.resize(1000, 700);
    // One resize gives exactly one call; a second notification from the layout would show up as
    // before + 2.
    EXPECT_EQ(delegate.resizes, before + 1);
    EXPECT_EQ(window.titleBarView()->width(), 1000);
    // The delegate is declared after the window and so is destroyed first. Detaching it keeps the
    // window from holding a pointer to a dead object while it is itself torn down.
    window.setDelegate(nullptr);
}

TEST(TallTitleBarWindow, LegacyOnlyOperationsChangeNothing)
{
    DefensiveTitleBarWindow window;
    window.setTitleBarHeight(40);
    // Centring is switched off and the button geometry recorded first, so that the comparison
    // below has a settled layout to start from.
    window.setCenterTrafficLightButtons(false);
    const QRect frame = window.frame();
    QList<QRect> buttons;
    for (QAbstractButton *b : window.standardButtons())
        buttons << b->geometry();

    // The calls go through the base type, as they would in a program that holds whichever kind
    // create() returned.
    AdaptiveTitleBarWindow &base = window;
    base.setShowsTitle(false);
    base.setHideTitleBarInFullScreen(false);
    base.setFullScreenButtonRightMargin(8);
    base.setCenterFullScreenButton(true);
    base.setBottomBarHeight(30);
    base.setTrafficLightSeparation(20);

    EXPECT_EQ(window.frame(), frame);
    // Only the 40-pixel bar is taken off the content: the bottom bar height of 30 has no effect in
    // this window.
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 40, frame.width(), frame.height() - 40));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window.standardButtons()[i]->geometry(), buttons[i]);
    EXPECT_TRUE(window.hidesTitle());
    // The tall window has no full-screen button and answers with null, so code that works with
    // both kinds must check the pointer.
    EXPECT_EQ(window.standardWindowButton(TrafficLightButton::FullScreen), nullptr);
}

TEST(TallTitleBarWindow, ReplacingTheContentViewMovesItsChildrenWithTheirFrames)
{
    DefensiveTitleBarWindow window;
    // Kept only to compare pointers: after the replacement below, the old view is not dereferenced
    // any more.
    QWidget *old = window.contentView();
    auto *label = new QLabel(QStringLiteral("one"), old);
    label->setGeometry(10, 20, 50, 16);
    auto *button = new QPushButton(QStringLiteral("two"), old);
    button->setGeometry(70, 5, 80, 24);

    // Replaces the content view with an effect view and moves the children into it. Reparenting
    // alone could lose their place, so the geometry of each is checked against the values set
    // above.
    window.setContentViewAppearanceVibrantDark();
    auto *effect = qobject_cast<VisualEffectView *>(window.contentView());
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(window.contentView(), old);
    EXPECT_EQ(effect->material(), 2);
    EXPECT_EQ(label->parentWidget(), effect);
    EXPECT_EQ(button->parentWidget(), effect);
    EXPECT_EQ(label->geometry(), QRect(10, 20, 50, 16));
    EXPECT_EQ(button->geometry(), QRect(70, 5, 80, 24));
    // The new view has to start directly below the bar, as the old one did; otherwise unchanged
    // child frames would still end up elsewhere in the window.
    EXPECT_EQ(effect->geometry().top(), window.titleBarView()->height());
}

TEST(AutoresizingMask, FlexibleLeftMarginKeepsTheDistanceFromTheRightEdge)
{
    DefensiveTitleBarWindow window;
    window.setFrame(QRect(0, 0, 800, 600), false);
    window.setTitleBarHeight(40);
    QWidget *bar = window.titleBarView();
    auto *right = new QWidget(bar);
    // The child's right edge is at 773, which is 27 from the edge of the 800-wide bar. It is
    // placed after the bar has its width, because the mask works from the change in size.
    right->setGeometry(750, 8, 23, 23);
    AutoresizingMask::set(right, AutoresizingMask::FlexibleLeftMargin);
    // Without a mask a child keeps its distance from the left edge, so this one stays put through
    // both resizes.
    auto *left = new QWidget(bar);
    left->setGeometry(90, 7, 23, 23);

    window.setFrame(QRect(0, 0, 1100, 640), false);
    // The bar is 300 wider, so x goes from 750 to 1050 and the 27 pixels on the right remain: 1100
    // - 27 - 23.
    EXPECT_EQ(right->geometry(), QRect(1050, 8, 23, 23));
    EXPECT_EQ(left->geometry(), QRect(90, 7, 23, 23));
    // A shown window resized by the window system lays out from its resize event.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.resize(900, 640);
    // Now 200 narrower, from 1050 to 850. The margin holds when shrinking too, and is not applied
    // twice by the frame call and the resize event.
    EXPECT_EQ(right->geometry(), QRect(850, 8, 23, 23));
    EXPECT_EQ(left->geometry(), QRect(90, 7, 23, 23));
}

TEST(AutoresizingMask, SizableChildFollowsBothAxes)
{
    QWidget container;
    container.resize(100, 50);
    auto *child = new QWidget(&container);
    child->setGeometry(0, 0, 100, 50);
    AutoresizingMask::set(child, AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    // Both sizes are passed in and the container itself is not resized. The child takes the
    // differences, +30 and -5, so it grows on one axis while it shrinks on the other.
    AutoresizingMask::apply(&container, QSize(100, 50), QSize(130, 45));
    EXPECT_EQ(child->geometry(), QRect(0, 0, 130, 45));
}

TEST(WindowEdgeResizer, BandsAlongTheEdgesAndCorners)
{
    const QSize size(400, 300);
    struct Case {
        QPoint pos;
        Qt::Edges edges;
    };
    // On the left x = 4 still counts and x = 5 does not, so that band is five pixels wide. Near a
    // corner two bands overlap and both edges are returned. Positions outside the window, such as
    // -1 or 400 in a width of 400, give no edge; 399 is the last column inside.
    const Case cases[] = {
        {{200, 150}, {}},
        {{0, 150}, Qt::LeftEdge},
        {{4, 150}, Qt::LeftEdge},
        {{5, 150}, {}},
        {{399, 150}, Qt::RightEdge},
        {{200, 0}, Qt::TopEdge},
        {{200, 297}, Qt::BottomEdge},
        {{1, 1}, Qt::LeftEdge | Qt::TopEdge},
        {{398, 298}, Qt::RightEdge | Qt::BottomEdge},
        {{-1, 150}, {}},
        {{400, 150}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowEdgeResizer::edgesAt(c.pos, size), c.edges) << c.pos.x() << "," << c.pos.y();
}

TEST(WindowEdgeResizer, PressedEdgesFollowThePointerWithinTheSizeLimits)
{
    // In exclusive terms the right edge is at 500 and the bottom at 400; the cases that drag the
    // left or top edge must keep these two fixed.
    const QRect start(100, 100, 400, 300);
    const QSize minimum(200, 150), maximum(600, 500);
    struct Case {
        Qt::Edges edges;
        QPoint delta;
        QRect expected;
    };
    // The delta is the whole way from the press, applied to the starting rectangle. Limits act on
    // the size first and the position follows. Left by 300 would leave a width of 100; it is held
    // at 200, so x = 500 - 200 = 300. Top by -900 would give a height of 1200; it is held at 500,
    // so y = 400 - 500 = -100.
    const Case cases[] = {
        {Qt::RightEdge, {50, 20}, {100, 100, 450, 300}},
        {Qt::BottomEdge, {50, 20}, {100, 100, 400, 320}},
        {Qt::LeftEdge, {-30, 0}, {70, 100, 430, 300}},          // the right edge stays
        {Qt::TopEdge, {0, 40}, {100, 140, 400, 260}},
        {Qt::LeftEdge | Qt::TopEdge, {10, -10}, {110, 90, 390, 310}},
        {Qt::RightEdge | Qt::BottomEdge, {-500, -500}, {100, 100, 200, 150}}, // at the minimum
        {Qt::LeftEdge, {300, 0}, {300, 100, 200, 300}},          // stops, not pushed along
        {Qt::RightEdge, {900, 0}, {100, 100, 600, 300}},          // at the maximum
        {Qt::TopEdge, {0, -900}, {100, -100, 400, 500}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowEdgeResizer::resizedGeometry(start, c.edges, c.delta, minimum, maximum), c.expected)
            << int(c.edges) << " by " << c.delta.x() << "," << c.delta.y();
}

TEST(WindowEdgeResizer, ResizesByItselfWhereTheWindowSystemRefuses)
{
    DefensiveTitleBarWindow window;
    // The minimum is set up front because the left-edge drag further down relies on stopping at a
    // width of 300.
    window.setMinimumSize(300, 200);
    window.setFrame(QRect(100, 100, 600, 400), false);
    window.setTitleBarHeight(40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The native window exists only once the widget has been shown, so the handle is fetched after
    // the exposure.
    QWindow *handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    auto *resizer = window.findChild<WindowEdgeResizer *>();
    ASSERT_NE(resizer, nullptr);
    // Events as the window system delivers them: to the native window, with global positions.
    auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // The local position is worked out afresh from the current geometry, since the window's
        // origin moves while its left edge is dragged; the global position is what the caller
        // controls.
        const QPointF local = QPointF(global - window.geometry().topLeft());
        QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier);
        return QApplication::sendEvent(handle, &event) && event.isAccepted();
    };

    // The bottom-right corner, dragged out by (50, 30): the offscreen system refuses the
    // resize, so the window follows the pointer itself.
    const QRect start = window.geometry();
    // QRect::bottomRight() is the last pixel inside the rectangle, so this point is one further in
    // and lies in both the right and the bottom band.
    const QPoint corner = start.bottomRight() - QPoint(1, 1);
    send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(resizer->isTracking());
    send(QEvent::MouseMove, corner + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    // Distances are measured from the press, not from the previous move: the end result is (50,
    // 30), not the sum (70, 40).
    send(QEvent::MouseMove, corner + QPoint(50, 30), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, corner + QPoint(50, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(resizer->isTracking());
    EXPECT_EQ(window.geometry(), start.adjusted(0, 0, 50, 30));
    // A move after the release changes nothing.
    send(QEvent::MouseMove, corner + QPoint(90, 90), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window.geometry(), start.adjusted(0, 0, 50, 30));

    // The left edge, dragged far right: the window narrows to its minimum and its right edge stays.
    const QPoint left = window.geometry().topLeft() + QPoint(1, 200);
    // One pixel in from the left and 200 down is inside the left band and clear of the corners, so
    // only the left edge is taken.
    send(QEvent::MouseButtonPress, left, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, left + QPoint(500, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, left + QPoint(500, 0), Qt::LeftButton, Qt::NoButton);
    // start.right() is the last pixel, so + 1 gives the exclusive edge and + 50 the growth from
    // the first drag; taking off the minimum width of 300 gives x. From x = 100 and width 600: 699
    // + 51 - 300 = 450. The 30 pixels of added height stay as well.
    EXPECT_EQ(window.geometry(), QRect(start.right() + 51 - 300, start.top(), 300, start.height() + 30));

    // A press inside the window is not a resize.
    send(QEvent::MouseButtonPress, window.geometry().center(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(resizer->isTracking());
    send(QEvent::MouseButtonRelease, window.geometry().center(), Qt::LeftButton, Qt::NoButton);
}

TEST(TallTitleBarWindow, DragOnTheBarBackgroundMovesTheWindow)
{
    DefensiveTitleBarWindow window;
    window.setFrame(QRect(100, 100, 600, 400), false);
    window.setTitleBarHeight(40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();
    QWidget *bar = window.titleBarView();

    // The point (300, 20) is in the middle of the 600x40 bar, away from the window buttons.
    sendMouse(bar, QEvent::MouseButtonPress, {300, 20}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(bar, QEvent::MouseMove, {301, 20}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.pos(), start) << "a one-pixel wobble is still a click";
    // Once past the threshold the window moves by the full distance from the press, (340 - 300, 50
    // - 20) = (40, 30), with the first pixel included.
    sendMouse(bar, QEvent::MouseMove, {340, 50}, Qt::NoButton, Qt::LeftButton);
    // The window has moved by now, so this local point maps 40 right and 30 down of the last move.
    // The expected position therefore also shows that a release moves nothing.
    sendMouse(bar, QEvent::MouseButtonRelease, {340, 50}, Qt::LeftButton, Qt::NoButton);
    // The offscreen window system cannot move windows, so the bar moved it by itself.
    EXPECT_EQ(window.pos(), start + QPoint(40, 30));
}

TEST(TitleBarWindows, DoubleClickOnTheBarFollowsTheUsersChoice)
{
    SystemTestGuard guard;
    using Action = AdaptiveTitleBarWindow::DoubleClickAction;
    struct Case {
        bool legacy;
        Action action;
        Qt::WindowState expected;
    };
    // The two kinds differ on Zoom: the tall window is maximized by a double click, the legacy one
    // stays as it is. Both are minimized when that is the choice.
    const Case cases[] = {
        {false, Action::Zoom, Qt::WindowMaximized},
        {false, Action::Minimize, Qt::WindowMinimized},
        {false, Action::None, Qt::WindowNoState},
        {true, Action::Zoom, Qt::WindowNoState},
        {true, Action::Minimize, Qt::WindowMinimized},
    };
    for (const Case &c : cases) {
        // Must come before create(), which reads the result to choose the kind: 0 for legacy, 1
        // for tall.
        AdaptiveTitleBarWindow::setSystemTestResultForTesting(c.legacy ? 0 : 1);
        AdaptiveTitleBarWindow::setDoubleClickAction(c.action);
        std::unique_ptr<AdaptiveTitleBarWindow> window(AdaptiveTitleBarWindow::create());
        window->setTitleBarHeight(40);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::mouseDClick(window->titleBarView(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 20));
        const Qt::WindowStates state = window->windowState();
        // WindowNoState is zero, so masking with it could never be true; this case checks instead
        // that neither flag is set. Equality would be too strict, as the state may also carry the
        // active flag.
        if (c.expected == Qt::WindowNoState)
            EXPECT_FALSE(state & (Qt::WindowMaximized | Qt::WindowMinimized)) << int(c.action) << c.legacy;
        else
            EXPECT_TRUE(state & c.expected) << int(c.action) << c.legacy;
    }
}

TEST(TallTitleBarWindow, WindowButtonsCloseMinimiseAndZoom)
{
    DefensiveTitleBarWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.standardWindowButton(TrafficLightButton::Zoom)->click();
    EXPECT_TRUE(window.isMaximized());
    // The same button undoes the zoom. Close comes last because the window is gone from the screen
    // afterwards.
    window.standardWindowButton(TrafficLightButton::Zoom)->click();
    EXPECT_FALSE(window.isMaximized());
    window.standardWindowButton(TrafficLightButton::Close)->click();
    EXPECT_FALSE(window.isVisible());
}

// The legacy window.

TEST(LegacyTitleBarWindow, DefaultsAndBarHeightChanges)
{
    LegacyTitleBarWindow window;
    EXPECT_EQ(window.titleBarHeight(), LegacyTitleBarWindow::minimumTitleBarHeight());
    EXPECT_TRUE(window.showsBaselineSeparator());
    EXPECT_TRUE(window.showsBottomBarSeparator());
    EXPECT_TRUE(window.centerTrafficLightButtons());
    EXPECT_TRUE(window.drawsTitlePatternOverlay());
    EXPECT_EQ(window.trafficLightButtonsTopMargin(), 3.0);
    EXPECT_EQ(window.trafficLightSeparation(), LegacyTitleBarWindow::defaultTrafficLightSeparation());
    EXPECT_EQ(window.mouseDragDetectionThreshold(), 1.0);

    window.setFrame(QRect(50, 60, 700, 500), false);
    // The legacy window starts with a bar of its minimum height rather than 0, so it grows only by
    // the difference: a start of 22 would add 18.
    const double before = window.titleBarHeight();
    window.setTitleBarHeight(40);
    EXPECT_EQ(window.frame(), QRect(50, 60, 700, 500 + int(40 - before)));
    window.setTitleBarHeight(40);
    EXPECT_EQ(window.frame().height(), 500 + int(40 - before));

    window.setBottomBarHeight(30);
    const QRect frame = window.frame();
    // The content gives up 40 for the title bar and 30 for the bottom bar, together 70.
    EXPECT_EQ(window.contentView()->geometry(), QRect(0, 40, frame.width(), frame.height() - 70));
    // The bottom bar view sits inside a container, and it is the container that is placed at the
    // foot of the window.
    EXPECT_EQ(window.bottomBarView()->parentWidget()->geometry(),
              QRect(0, frame.height() - 30, frame.width(), 30));

    // With false the frame keeps its size, so the 20 extra pixels of bar come out of the content,
    // whose top moves from 40 to 60.
    window.setTitleBarHeight(60, false);
    EXPECT_EQ(window.frame(), frame) << "without adjusting, the frame stays";
    EXPECT_EQ(window.contentView()->geometry().top(), 60);
}

TEST(LegacyTitleBarWindow, ButtonsInARowOrAColumn)
{
    LegacyTitleBarWindow window;
    window.setTitleBarHeight(40);
    // Returns the button that occupies the slot, counted from the left or the top; a program's own
    // button may take the place of the window's.
    QAbstractButton *close = window.buttonToLayOut(0);
    QAbstractButton *minimize = window.buttonToLayOut(1);
    QAbstractButton *zoom = window.buttonToLayOut(2);
    const int w = close->width();
    const int h = close->height();

    EXPECT_EQ(close->pos(), QPoint(8, 20 - h / 2));
    EXPECT_EQ(minimize->x(), 8 + w + 6);
    EXPECT_EQ(zoom->x(), 8 + 2 * (w + 6));

    window.setCenterTrafficLightButtons(false);
    // Uncentred, the buttons sit at the default top margin of 3.
    EXPECT_EQ(close->y(), 3);

    window.setVerticalTrafficLightButtons(true);
    window.setTrafficLightSeparation(8);
    EXPECT_EQ(close->x(), 8);
    EXPECT_EQ(minimize->x(), 8);
    // In a column the visible gap is two less than the separation: 8 gives 6.
    EXPECT_EQ(minimize->y() - (close->y() + h), 6);
    EXPECT_EQ(zoom->y() - (minimize->y() + h), 6);
    EXPECT_EQ(close->y(), 3);

    window.setCenterTrafficLightButtons(true);
    // Three buttons and two gaps of 6. With buttons 14 high the column is 54, so it starts at 20 -
    // 27 = -7: a column taller than the bar stays centred and is not pushed down to its top.
    const int column = 3 * h + 12;
    EXPECT_EQ(close->y(), int(std::round(20 - column / 2.0)));
}

TEST(LegacyTitleBarWindow, ProgramButtonsTakeThePlaceOfTheWindowsOwn)
{
    LegacyTitleBarWindow window;
    // Shown first, because children of a hidden window are never visible and the check on the
    // replaced button would then prove nothing.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *mine = new QPushButton;
    mine->setFixedSize(14, 14);
    window.setCloseButton(mine);
    EXPECT_EQ(window.buttonToLayOut(0), mine);
    EXPECT_FALSE(window.standardWindowButton(0)->isVisible());
    EXPECT_EQ(mine->pos(), window.standardWindowButton(0)->pos());
    // The test connects nothing itself; handing the button over is enough for a click on it to
    // close the window.
    mine->click();
    EXPECT_FALSE(window.isVisible()) << "the program's close button closes the window";
}

TEST(LegacyTitleBarWindow, FullScreenButtonKeepsItsRightMargin)
{
    LegacyTitleBarWindow window;
    window.setFrame(QRect(0, 0, 600, 400), false);
    QAbstractButton *fullScreen = window.standardWindowButton(TrafficLightButton::FullScreen);
    EXPECT_EQ(window.fullScreenButtonRightMargin(), 8.0);
    // x plus width is the exclusive right edge, so the margin of 8 leaves it at 592 here and at
    // 892 once the window is 900 wide.
    EXPECT_EQ(fullScreen->x() + fullScreen->width(), 600 - 8);
    window.setFrame(QRect(0, 0, 900, 400), false);
    EXPECT_EQ(fullScreen->x() + fullScreen->width(), 900 - 8);
    // Takes effect at once, unlike the tall window's left margin, which waits for a layout: the
    // edge is now at 880.
    window.setFullScreenButtonRightMargin(20);
    EXPECT_EQ(fullScreen->x() + fullScreen->width(), 900 - 20);
}

TEST(LegacyTitleBarWindow, TitleStartsBeyondTheButtonsOrIsCentred)
{
    LegacyTitleBarWindow window;
    // 300 pixels is too narrow for the long title, so both of its limits come into play: the
    // buttons on the left and the full-screen button on the right.
    window.setFrame(QRect(0, 0, 300, 200), false);
    window.setTitleBarHeight(40);
    window.setShowsTitle(true);
    window.setWindowTitle(QStringLiteral("A rather long window title for a narrow window"));
    QWidget *bar = window.titleBarView();
    // QRect::right() is the last pixel covered, hence the + 1 to reach the first free one.
    const int rightmost = window.buttonToLayOut(2)->geometry().right() + 1;
    const QRectF withButtons = window.titleFrame(bar);
    EXPECT_EQ(withButtons.x(), rightmost + 8);
    const QAbstractButton *fullScreen = window.standardWindowButton(TrafficLightButton::FullScreen);
    EXPECT_LE(withButtons.right(), fullScreen->x() - 8 + 0.01) << "cut before the full-screen button";
    EXPECT_EQ(withButtons.y(), 2.0);

    window.setWindowTitle(QStringLiteral("Hi"));
    const QRectF shortTitle = window.titleFrame(bar);
    EXPECT_GT(shortTitle.x(), rightmost + 8) << "a short title is centred, never left of centre";

    // With these buttons hidden nothing holds the title back, and it is centred in the whole width
    // of the bar.
    for (int kind : {0, 1, 2, 7})
        window.standardWindowButton(kind)->hide();
    const QFontMetricsF metrics(bar->font());
    // Rounded down to a whole pixel: text 12.4 wide gives 143.8 and so 143. The bar's own font has
    // to be measured, or the widths would not agree.
    EXPECT_EQ(window.titleFrame(bar).x(), std::floor((300 - metrics.horizontalAdvance(QStringLiteral("Hi"))) / 2.0));
}

TEST(LegacyTitleBarWindow, BarsPaintTheirGradientAndSeparator)
{
    LegacyTitleBarWindow window;
    window.setFrame(QRect(0, 0, 300, 200), false);
    window.setTitleBarHeight(40);
    window.setBottomBarHeight(24);
    // The overlay is turned off so that single pixels can be compared with exact colours.
    window.setDrawsTitlePatternOverlay(false);
    const bool main = window.drawsAsMainWindow();

    const QImage bar = window.titleBarView()->grab().toImage();
    // The title bar's separator is its lowest row, 39 of 40, while the bottom bar's is its top
    // row, 0: each lies on the side facing the content.
    EXPECT_EQ(bar.pixelColor(150, 39).rgb(), LegacyTitleBarWindow::defaultBaselineSeparatorColor(main).rgb());
    const QImage bottom = window.bottomBarView()->grab().toImage();
    EXPECT_EQ(bottom.pixelColor(150, 0).rgb(), LegacyTitleBarWindow::defaultBaselineSeparatorColor(main).rgb());

    // A drawing block runs over the bar with the top edge.
    int edgeSeen = 0;
    // The block captures edgeSeen by reference. grab() paints synchronously, so the value is set
    // by the time it is checked.
    window.setTitleBarDrawingBlock([&](QPainter &p, bool, const QRectF &rect, int edge, const QPainterPath *) {
        edgeSeen = edge;
        p.fillRect(rect, Qt::red);
    });
    const QImage red = window.titleBarView()->grab().toImage();
    EXPECT_EQ(edgeSeen, AdaptiveTitleBarWindow::TopEdge);
    EXPECT_EQ(red.pixelColor(150, 20), QColor(Qt::red));
}

// The main window's title bar: the seven buttons' places, their anchoring when the window
// widens, their shortcuts, and what the lock and help buttons open.
#include "ShellFixture.h"

#include "shell/AskManualDownload.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QTest>

using Button = AppDelegate::TitleBarButton;

namespace {
// Lock has to stay first: the right-edge test takes mid(1) of this list to leave out the one
// button that is anchored to the left.
const QList<Button> AllButtons = {Button::Lock,   Button::Settings, Button::InfoAbout, Button::Share,
                                  Button::Export, Button::Print,    Button::Help};
} // namespace

using TitleBar = ShellFixture;

TEST_F(TitleBar, ButtonsSitWhereTheLayoutPutsThem)
{
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    EXPECT_EQ(window->titleBarHeight(), 40.0);
    QWidget *bar = window->titleBarView();
    EXPECT_EQ(bar->height(), 40);
    const int w = bar->width();

    // x is measured from the bar's left edge, while yFromBottom is the gap between the button's
    // lower edge and the bar's. Widget coordinates run downwards, so the check turns the gap
    // round: for Lock, 40 - 10 - 23 puts the top at 7.
    struct Place {
        Button which;
        int x;
        int yFromBottom;
    };
    // The main menu button holds the rightmost slot; the six tool buttons stand 45 points
    // further left than they did without it.
    const Place places[] = {{Button::Lock, 90, 10},       {Button::Settings, w - 95, 8}, {Button::InfoAbout, w - 140, 7},
                            {Button::Share, w - 182, 9},  {Button::Export, w - 227, 9},  {Button::Print, w - 272, 9},
                            {Button::Help, w - 312, 9}};
    ASSERT_NE(delegate.mainMenuButton(), nullptr);
    EXPECT_EQ(delegate.mainMenuButton()->parentWidget(), bar);
    // The same conversion with a gap of 8 gives a top of 9. With its left edge at w - 50 and a
    // width of 23, the button ends 27 short of the bar's right edge.
    EXPECT_EQ(delegate.mainMenuButton()->geometry(), QRect(w - 50, 40 - 8 - 23, 23, 23));
    EXPECT_EQ(delegate.mainMenuButton()->toolTip(), QStringLiteral("Main menu"));
    for (const Place &place : places) {
        QAbstractButton *button = delegate.titleBarButton(place.which);
        EXPECT_EQ(button->parentWidget(), bar);
        EXPECT_EQ(button->size(), QSize(23, 23));
        EXPECT_EQ(button->geometry().topLeft(), QPoint(place.x, 40 - place.yFromBottom - 23)) << int(place.which);
    }
    // The artwork's lettering follows the first frame and the font configuration's thread.
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.titleImageView() != nullptr; }));
    // The image starts at 120, just past the lock button, which covers 90 to 113. Its place does
    // not depend on w.
    EXPECT_EQ(delegate.titleImageView()->geometry(), QRect(120, 0, 277, 40));
    EXPECT_FALSE(delegate.titleImageView()->pixmap().isNull());
}

TEST_F(TitleBar, ButtonsKeepTheirDistanceFromTheRightEdgeAndTheLockStaysLeft)
{
    AppDelegate &delegate = launch();
    QWidget *bar = delegate.window()->titleBarView();
    // Reads the bar's width and the buttons' positions afresh at each call, so it must be called
    // again after every resize. Settings at w - 95 gives 95 whatever w is.
    auto distances = [&] {
        QList<int> d;
        for (Button which : AllButtons.mid(1))
            d << bar->width() - delegate.titleBarButton(which)->x();
        return d;
    };
    const QList<int> before = distances();
    // Taken once, so all three widths are relative to the original frame. The window grows by 300,
    // shrinks back to 50 over, then grows to 420 over, which tries the anchoring in both
    // directions.
    const QRect frame = delegate.window()->frame();
    for (int width : {frame.width() + 300, frame.width() + 50, frame.width() + 420}) {
        delegate.window()->resize(width, frame.height());
        // Lets events queued by the resize be handled before any position is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->width(), width);
        EXPECT_EQ(distances(), before);
        EXPECT_EQ(delegate.titleBarButton(Button::Lock)->x(), 90);
    }
}

TEST_F(TitleBar, EveryShortcutBelongsToOneButtonOnly)
{
    AppDelegate &delegate = launch();
    QSet<QString> seen;
    for (Button which : AllButtons) {
        const QKeySequence key = delegate.titleBarButton(which)->shortcut();
        // Buttons without a shortcut are passed over; two empty sequences would otherwise count as
        // a clash.
        if (key.isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(key.toString())) << key.toString().toStdString();
        seen.insert(key.toString());
    }
    // The loop would also pass if no button had a shortcut at all, so these lines pin down the
    // actual keys of four of them.
    EXPECT_EQ(delegate.titleBarButton(Button::Lock)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(delegate.titleBarButton(Button::Settings)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_EQ(delegate.titleBarButton(Button::InfoAbout)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    EXPECT_EQ(delegate.titleBarButton(Button::Export)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(delegate.titleBarButton(Button::Help)->toolTip(),
              "Download Quillmere's documentation from our web site, ...");
}

TEST_F(TitleBar, LockWithoutAPasswordTogglesItsMessage)
{
    AppDelegate &delegate = launch();
    QAbstractButton *lock = delegate.titleBarButton(Button::Lock);
    lock->click();
    EXPECT_EQ(shownMessage(delegate), "You haven't set your password yet ('Settings' form)! ");
    // The alert must point at the button that was clicked, not merely appear somewhere in the
    // window.
    EXPECT_EQ(delegate.SimpleAlert()->positionView(), lock);
    lock->click();
    // The alert is given time to finish closing before its state is read.
    settle(delegate.SimpleAlert());
    EXPECT_FALSE(delegate.SimpleAlert()->shown());
}

TEST_F(TitleBar, LockShortcutWorksFromTheWindow)
{
    AppDelegate &delegate = launch();
    delegate.window()->activateWindow();
    // Qt matches shortcuts against the active window. Stopping here keeps a window that never
    // became active from looking like a broken shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(delegate.window()));
    QTest::keyClick(delegate.window(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
}

TEST_F(TitleBar, LockWithAPasswordCoversTheWindowAndHidesTheButtons)
{
    AppDelegate &delegate = launch();
    // The password is stored after the launch, so the click has to act on the state at that
    // moment, not on the one the window started with.
    storePassword("secret");
    delegate.titleBarButton(Button::Lock)->click();
    EXPECT_TRUE(delegate.pwdWinDisplayed());
    for (Button which : AllButtons)
        EXPECT_FALSE(delegate.titleBarButton(which)->isVisible());
    // Covering the window and showing the message exclude each other: with a password set, the
    // message about a missing one must not appear.
    EXPECT_TRUE(shownMessage(delegate).isEmpty());
}

TEST_F(TitleBar, HelpTogglesTheManualQuestionAtItsButton)
{
    AppDelegate &delegate = launch();
    QAbstractButton *help = delegate.titleBarButton(Button::Help);
    help->click();
    QWidget *question = nullptr;
    // Each poll looks the question up again, since findChild returns null until the widget exists.
    // Being found is not enough; it must also be visible.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        question = delegate.window()->findChild<AskManualDownload *>();
        return question && question->isVisible();
    }));
    help->click();
    // The question may be either hidden or deleted when it closes. It is looked up anew because
    // the pointer from the first wait would dangle in the second case.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        auto *found = delegate.window()->findChild<AskManualDownload *>();
        return !found || !found->isVisible();
    }));
}

TEST_F(TitleBar, EveryToolButtonIsEnabled)
{
    AppDelegate &delegate = launch();
    for (Button which : {Button::Lock, Button::Settings, Button::InfoAbout, Button::Share, Button::Export,
                         Button::Print, Button::Help})
        EXPECT_TRUE(delegate.titleBarButton(which)->isEnabled()) << int(which);
}

TEST_F(TitleBar, FullScreenKeepsEveryImageButtonReachable)
{
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    // Only buttons visible beforehand are collected, so one that was hidden already cannot fail
    // the test. The pointers are used again after both switches, which requires the window to keep
    // the same button objects throughout.
    QList<ImageStateButton *> shown;
    for (ImageStateButton *button : window->findChildren<ImageStateButton *>()) {
        if (button->isVisible())
            shown << button;
    }
    // The seven title-bar buttons, the sidebar and the records table's command bar at least.
    ASSERT_GE(shown.size(), 7 + 9 + 3);

    window->toggleFullScreen();
    QTest::qWait(0);
    ASSERT_TRUE(window->isFullScreen());
    for (ImageStateButton *button : shown)
        EXPECT_TRUE(button->isVisible()) << button->toolTip().toStdString();
    // A title-bar command still works from there.
    QTest::mouseClick(delegate.titleBarButton(Button::Help), Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        auto *question = window->findChild<AskManualDownload *>();
        return question && question->isVisible();
    }));

    // Leaving full screen is checked with the same list, so a button lost on the way back is
    // noticed as well.
    window->toggleFullScreen();
    QTest::qWait(0);
    EXPECT_FALSE(window->isFullScreen());
    for (ImageStateButton *button : shown)
        EXPECT_TRUE(button->isVisible()) << button->toolTip().toStdString();
}

// Before the window's first frame only the images shown are read; the title bar's and the
// sidebar's images for the pointer over a button and pressing it follow in idle turns.
TEST_F(TitleBar, PointerImagesFollowTheFirstFrame)
{
    // Answers are held before the delegate exists, so none can arrive during start(). The test
    // then decides when startup goes on and can look at the buttons before the first frame.
    m_keychain.setHoldingAnswers(true);
    AppDelegate &delegate = makeDelegate();
    delegate.start();
    m_keychain.setHoldingAnswers(false);
    m_keychain.releaseAnswers();
    // The keychain's answer, then the turn that builds the title bar; no frame yet.
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.titleBarButton(Button::Lock) != nullptr; }));
    auto *lock = qobject_cast<ImageStateButton *>(delegate.titleBarButton(Button::Lock));
    auto *dashboard = qobject_cast<ImageStateButton *>(delegate.sidebarButton(SidebarItem::Dashboard));
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(dashboard, nullptr);
    // Equal cache keys mean that both images share the same data, not just the same pixels. A
    // button that loaded its own second copy of the artwork would fail here.
    EXPECT_EQ(lock->shownImage().cacheKey(), ImageStateButton::image("LockN").cacheKey());
    const QString sidebarBase = SidebarItems::info(SidebarItem::Dashboard).imageBase;
    EXPECT_EQ(dashboard->shownImage().cacheKey(), ImageStateButton::image(sidebarBase + "N").cacheKey());
    // No turn of the event loop runs between the wait above and these checks, so idle loading
    // cannot slip in between.
    EXPECT_TRUE(lock->rolloverImage().isNull());
    EXPECT_TRUE(dashboard->pressedImage().isNull());

    // Only the dashboard's pressed image is waited for. The checks below therefore rely on the
    // title bar's images being loaded by the time it arrives.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !dashboard->pressedImage().isNull(); }));
    EXPECT_EQ(lock->rolloverImage().cacheKey(), ImageStateButton::image("LockR").cacheKey());
    EXPECT_EQ(lock->pressedImage().cacheKey(), ImageStateButton::image("LockH").cacheKey());
    // The suffixes differ between the two sets: H is the pressed image in the title bar but the
    // rollover image in the sidebar, whose pressed image ends in S.
    EXPECT_EQ(dashboard->rolloverImage().cacheKey(), ImageStateButton::image(sidebarBase + "H").cacheKey());
    EXPECT_EQ(dashboard->pressedImage().cacheKey(), ImageStateButton::image(sidebarBase + "S").cacheKey());
    for (Button which : AllButtons) {
        auto *button = qobject_cast<ImageStateButton *>(delegate.titleBarButton(which));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->pressedImage().isNull()) << int(which);
    }
    // This test calls start() itself, so it also waits for the load here before the fixture is
    // torn down.
    waitForLoad();
}

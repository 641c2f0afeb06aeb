// The application's commands: the main menu, the about sheet, the settings popover's
// toggle and anchors, the new-record command, and what the lock leaves of the menu.
#include "ShellFixture.h"

#include "platform/UserNotificationCenter.h"
#include "shell/AboutWindowController.h"
#include "shell/AskManualDownload.h"
#include "shell/NWSettingsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using Commands = ShellFixture;
using Button = AppDelegate::TitleBarButton;

// Looks through the window's descendants at any depth and returns the controller of the first
// visible layer whose content view passes isContent, or null when there is none. Hidden layers and
// layers without a controller are passed over before isContent runs, so a popover that was closed
// but not yet deleted is not taken for an open one.
PopoverController *shownPopoverWith(QWidget *window, const std::function<bool(QWidget *)> &isContent)
{
    for (PopoverWindow *layer : window->findChildren<PopoverWindow *>())
        if (layer->isVisible() && layer->popoverController() && isContent(layer->popoverController()->contentView()))
            return layer->popoverController();
    return nullptr;
}

TEST_F(Commands, TheMainMenuHoldsEveryCommandInOrder)
{
    AppDelegate &delegate = launch();
    QStringList texts;
    for (QAction *action : delegate.mainMenu()->actions())
        if (!action->isSeparator())
            texts << action->text();
    // The whole list is compared at once, so an item added, dropped, renamed or moved fails here.
    // Separators were skipped above, so the grouping is not pinned.
    EXPECT_EQ(texts, (QStringList{"About Quillmere", "Preferences...", "Exchange Rates...", "New Record", "Restore...",
                                  "Delete All...", "Manual", "Product Page", "Report an Issue", "Feature Request",
                                  "Quit"}));
}

TEST_F(Commands, AboutSheetIsMadeOnceAndShowsTheVersion)
{
    AppDelegate &delegate = launch();
    delegate.titleBarButton(Button::InfoAbout)->click();
    AboutWindowController *sheet = delegate.aboutSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->versionNumberTextCtl()->text().contains(QStringLiteral("2.12")));
    EXPECT_TRUE(sheet->harrowfenHyperlink()->text().contains(QStringLiteral("href")));
    sheet->closeButtonPress();
    EXPECT_FALSE(sheet->isVisible());
    delegate.mainMenuAction(QStringLiteral("About Quillmere"))->trigger();
    // The first opening came from the title bar button and this one from the menu item. The same
    // pointer after a close shows that both ways share one sheet, which closing hides and does not
    // replace.
    EXPECT_EQ(delegate.aboutSheet(), sheet);
    EXPECT_TRUE(sheet->isVisible());
    sheet->closeButtonPress();
}

TEST_F(Commands, ManualFromTheMenuAnchorsAtTheLockButton)
{
    AppDelegate &delegate = launch();
    delegate.mainMenuAction(QStringLiteral("Manual"))->trigger();
    // The popover is recognised by the type of its content view, since qobject_cast gives null for
    // any other content.
    PopoverController *question = shownPopoverWith(delegate.window(), [](QWidget *content) {
        return qobject_cast<AskManualDownload *>(content) != nullptr;
    });
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->positionView(), delegate.titleBarButton(Button::Lock));
}

TEST_F(Commands, ExchangeRatesFromTheMenuTogglesTheRateList)
{
    AppDelegate &delegate = launch();
    QAction *rates = delegate.mainMenuAction(QStringLiteral("Exchange Rates..."));
    ASSERT_NE(rates, nullptr);
    EXPECT_TRUE(rates->isEnabled());
    rates->trigger();
    ASSERT_NE(delegate.exchangeRatePopover(), nullptr);
    EXPECT_TRUE(delegate.exchangeRatePopover()->shown());
    EXPECT_EQ(delegate.exchangeRatePopover()->positionView(), delegate.titleBarButton(Button::Settings));
    rates->trigger();
    // The list may still be animating out after the second trigger, so its end is waited for. Each
    // poll asks the delegate for the popover again, as it may be gone by then, finishes any
    // running animation, and accepts either a null popover or one no longer shown.
    EXPECT_TRUE(testsupport::waitUntil([&] {
        PopoverController *list = delegate.exchangeRatePopover();
        if (list && list->popoverWindow())
            list->popoverWindow()->finishAnimations();
        return !list || !list->shown();
    }));
}

TEST_F(Commands, NewRecordPostsAddNewRecord)
{
    AppDelegate &delegate = launch();
    delegate.mainMenuAction(QStringLiteral("New Record"))->trigger();
    EXPECT_EQ(postedCount("AddNewRecord"), 1);
}

TEST_F(Commands, SettingsButtonTogglesAndTheMenuItemAnchorsAtTheLockButton)
{
    AppDelegate &delegate = launch();
    QAbstractButton *settings = delegate.titleBarButton(Button::Settings);
    settings->click();
    PopoverController *popover = delegate.settingsPopover();
    ASSERT_NE(popover, nullptr);
    settle(popover);
    EXPECT_TRUE(popover->shown());
    EXPECT_EQ(popover->positionView(), settings);
    ASSERT_NE(qobject_cast<NWSettingsViewController *>(popover->contentView()), nullptr);
    // The popover's geometry is compared with the window's width, so it counts from the window's
    // left edge. QRect::right() is left + width - 1: a panel 300 wide at 500 ends at 799 in a
    // window 800 wide.
    EXPECT_LE(popover->popoverWindow()->geometry().right(), delegate.window()->width());
    settings->click();
    // The delegate gives up the popover within the click itself, so no wait is needed here. The
    // checks below ask for the popover anew and don't reuse the earlier pointer.
    EXPECT_EQ(delegate.settingsPopover(), nullptr);

    delegate.mainMenuAction(QStringLiteral("Preferences..."))->trigger();
    ASSERT_NE(delegate.settingsPopover(), nullptr);
    EXPECT_EQ(delegate.settingsPopover()->positionView(), delegate.titleBarButton(Button::Lock));
    // Near the window's left edge the panel still lies wholly inside the window.
    settle(delegate.settingsPopover());
    const QRect panel = delegate.settingsPopover()->popoverWindow()->geometry();
    EXPECT_GE(panel.left(), 0);
    EXPECT_LE(panel.right(), delegate.window()->width());
    // The form's close button asks the delegate to close it.
    settle(delegate.settingsPopover());
    qobject_cast<NWSettingsViewController *>(delegate.settingsPopover()->contentView())->closeBtn()->click();
    EXPECT_EQ(delegate.settingsPopover(), nullptr);
}

TEST_F(Commands, UnderTheLockOnlyAboutAndQuitAreLiveAndPreferencesDoesNothing)
{
    // The password has to be stored before launch(), because the launch decides whether the lock
    // is displayed. The assertion below stops the test if it isn't.
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = launch();
    ASSERT_TRUE(delegate.pwdWinDisplayed());
    QStringList live;
    for (QAction *action : delegate.mainMenu()->actions())
        if (!action->isSeparator() && action->isEnabled())
            live << action->text();
    EXPECT_EQ(live, (QStringList{"About Quillmere", "Quit"}));
    EXPECT_TRUE(delegate.mainMenuButton()->isVisible());
    // Triggering a disabled QAction does nothing, so the method is called directly to show that it
    // refuses by itself under the lock, whatever the state of its menu item.
    delegate.showPreferences(delegate.mainMenuAction(QStringLiteral("Preferences...")));
    EXPECT_EQ(delegate.settingsPopover(), nullptr);
    delegate.addNewNWRecord();
    delegate.mainMenuAction(QStringLiteral("New Record"))->trigger();
    EXPECT_EQ(postedCount("AddNewRecord"), 1); // only the direct call; the item is disabled
}

TEST_F(Commands, StoreImportReloadsOnlyOnceTheWindowIsBuilt)
{
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = launch();
    const int before = postedCount("dataReFetched");
    delegate.storeDidImportChanges();
    // Runs whatever the call may have queued. Without this, an unchanged count could merely mean
    // that the reload was still waiting in the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(postedCount("dataReFetched"), before);
    delegate.initAfterPwdCompleted();
    // Counted afresh, because finishing the window may post reloads of its own that must not be
    // credited to the import.
    const int built = postedCount("dataReFetched");
    delegate.storeDidImportChanges();
    // The reload is queued, not made inside the call: the count stays at built here and becomes
    // built + 1 once events are processed.
    EXPECT_EQ(postedCount("dataReFetched"), built);
    QCoreApplication::processEvents();
    EXPECT_EQ(postedCount("dataReFetched"), built + 1);
}

} // namespace

namespace {

TEST_F(Commands, LaunchMakesTheDelegateHearRemindersWhichLeaveNoTrace)
{
    platform::FixedClock clock(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    platform::UserNotificationCenter reminders(*m_preferences, clock);
    QStringList shown;
    // Stands in for the desktop's display: it records the text and returns true to report the
    // notification as shown.
    reminders.setPresenter([&](const platform::UserNotification &n) {
        shown << n.informativeText;
        return true;
    });
    platform::UserNotification due;
    due.identifier = QStringLiteral("reminder");
    due.informativeText = QStringLiteral("It is time to log your monthly net worth records.");
    // By the fixed clock, 31 January 2024 at 9:00, the November delivery and at least the December
    // repeat have passed. One entry in shown therefore means that missed months are not made up
    // one by one.
    due.deliveryDate = QDateTime(QDate(2023, 11, 30), QTime(9, 0));
    due.repeatMonths = 1;
    reminders.scheduleNotification(due);
    // Set before launch(), so that the starting application finds this center and not another. The
    // center is a local object, which is why the default is cleared again at the end of the test.
    platform::UserNotificationCenter::setDefaultCenter(&reminders);
    {
        AppDelegate &delegate = launch();
        EXPECT_EQ(reminders.delegate(), &delegate);
        // Overdue since November: shown once at start, and gone from the delivered list.
        EXPECT_EQ(shown.size(), 1);
        EXPECT_TRUE(reminders.deliveredNotifications().isEmpty());
        // Destroys the delegate while the center still lives, so the check after the block can see
        // that it took itself off the center. The reference declared above dangles from here on,
        // and the block keeps it from being used later.
        m_delegate.reset();
    }
    EXPECT_EQ(reminders.delegate(), nullptr);
    platform::UserNotificationCenter::setDefaultCenter(nullptr);
}

} // namespace

// The shell's popovers on the real screen: they stand at the title bar's document button,
// at the top right of the window, and must show inside it.
#include "PopoverOnScreen.h"

#include "ContrastProbe.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include "categories/GenericSelectionVC.h"
#include "shell/AskCloudViewController.h"
#include "shell/FirstStartViewController.h"
#include "shell/SyncPreferencesController.h"
#include "shell/NWSettingsViewController.h"
#include "shell/PasswordOverlayWindowController.h"
#include "shell/NW_SecureTextField.h"
#include "shell/WindowFrame.h"
#include "widgets/MessageText.h"
#include "widgets/ModalOverlay.h"
#include "widgets/SpringAnimation.h"
#include <QScrollBar>
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverWindowFrame.h"
#include "widgets/PopoverController.h"
#include "widgets/SegmentedControl.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>

class ShellPopoversOnScreen : public PopoverOnScreen {
protected:
    // Starts at the smallest window with a password stored in a keyring that is locked: the
    // lock view, once still, says so. Null when it does not show.
    PasswordOverlayWindowController *startLockedByALockedKeyring()
    {
        storePassword(QStringLiteral("s3cret"));
        m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
        m_keychain.setReadAnswer(platform::KeychainRead::Status::Locked);
        // A locked window keeps its size: the small one is the size it starts with.
        m_preferences->setValue(AppDelegate::FrameKey, WindowFrame::toString(QRect(100, 60, 980, 620)));
        if (!startWith(QStringLiteral("fourteen-records.json"), QSize(980, 620)))
            return nullptr;
        PasswordOverlayWindowController *lock = m_delegate->passcodeOverlayWindowController();
        if (!lock || !testsupport::waitUntil([&] { return !m_delegate->readingThePassword(); }))
            return nullptr;
        m_delegate->modalOverlay()->finishAnimations();
        return lock;
    }
};

TEST_F(ShellPopoversOnScreen, AnUnreadableDataFileIsReportedWithWhereItWasKept)
{
    ASSERT_NE(startWith(QStringLiteral("truncated.json")), nullptr);
    expectOnScreenAsRendered("unreadable-data-file");
    ASSERT_FALSE(m_store->movedAsidePath().isEmpty());
    EXPECT_TRUE(shownMessage(*m_delegate).contains(m_store->movedAsidePath()));
    EXPECT_TRUE(shownMessage(*m_delegate).contains(
        QStringLiteral("The file is cut off before its end; it was not saved or copied whole.")))
        << shownMessage(*m_delegate).toStdString();
}

TEST_F(ShellPopoversOnScreen, DeleteAllDataAsksInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    QAction *deleteAll = nullptr;
    for (QAction *action : m_delegate->backupMenu()->actions())
        deleteAll = action->text().startsWith(QStringLiteral("Delete all data")) ? action : deleteAll;
    ASSERT_NE(deleteAll, nullptr);
    deleteAll->trigger();
    expectOnScreenAsRendered("delete-all-data");
}

// A file that is no backup: the message says why in full and that nothing changed.
TEST_F(ShellPopoversOnScreen, ARestoreOfACutOffBackupSaysSoInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    ASSERT_NO_FATAL_FAILURE(restoreACutOffBackup());
    expectOnScreenAsRendered("restore-cut-off-backup");
    EXPECT_TRUE(shownMessage(*m_delegate).endsWith(QStringLiteral("Nothing was changed.")));
}

TEST_F(ShellPopoversOnScreen, TheRateListShowsInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    m_delegate->showExchangeRates();
    expectOnScreenAsRendered("exchange-rates");
}

TEST_F(ShellPopoversOnScreen, SettingsAndTheirCurrencyPickListShowInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    m_delegate->titleBarButton(AppDelegate::TitleBarButton::Settings)->click();
    expectOnScreenAsRendered("settings");
    auto *form = qobject_cast<NWSettingsViewController *>(m_delegate->settingsPopover()->contentView());
    ASSERT_NE(form, nullptr);
    // The reminder's day and time of day side by side, both whole inside the form.
    for (QWidget *field : {static_cast<QWidget *>(form->notificationTime()), static_cast<QWidget *>(form->notificationTimeOfDay())}) {
        EXPECT_TRUE(field->isVisible());
        EXPECT_GE(field->width(), field->minimumSizeHint().width());
        EXPECT_TRUE(form->rect().contains(QRect(field->mapTo(form, QPoint(0, 0)), field->size())));
    }
    form->currencySegment()->segmentButton(1)->click();
    form->currencyChangeBtn()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return !window()->findChildren<GenericSelectionVC *>().isEmpty()
            && window()->findChildren<GenericSelectionVC *>().first()->isVisible();
    }));
    PopoverWindow *pickList = nullptr;
    for (PopoverWindow *candidate : window()->findChildren<PopoverWindow *>())
        if (candidate->popoverController()
            && qobject_cast<GenericSelectionVC *>(candidate->popoverController()->contentView()))
            pickList = candidate;
    ASSERT_NE(pickList, nullptr);
    expectOnScreenAsRendered("currency-pick-list", pickList);
}

TEST_F(ShellPopoversOnScreen, TheLockButtonWithoutAPasswordSaysHowToSetOne)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    m_delegate->titleBarButton(AppDelegate::TitleBarButton::Lock)->click();
    expectOnScreenAsRendered("no-password-yet");
}

TEST_F(ShellPopoversOnScreen, TheLockViewLiesInsideTheWindow)
{
    storePassword(QStringLiteral("s3cret"));
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    PasswordOverlayWindowController *lock = m_delegate->passcodeOverlayWindowController();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return lock->isVisible(); }));
    // The overlay dims the window behind it, which its own render cannot show, so only its
    // place is checked here.
    // It springs in from outside; once still it lies inside the window.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return window()->rect().contains(QRect(lock->mapTo(window(), QPoint(0, 0)), lock->size())); }, 10000));
    auto *field = lock->findChild<NW_SecureTextField *>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isVisible());
}

// The application menu's Restore... and Delete All... ask at the lock button; the document
// menu's own items at the document button. The arrow's tip lies over the button it names.
TEST_F(ShellPopoversOnScreen, ConfirmationsFromTheMainMenuPointAtTheLockButton)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    QAction *documentRestore = nullptr;
    for (QAction *action : m_delegate->backupMenu()->actions())
        documentRestore = action->text().startsWith(QStringLiteral("Restore all data")) ? action : documentRestore;
    ASSERT_NE(documentRestore, nullptr);
    ASSERT_NE(m_delegate->restoreMenu2(), nullptr);
    ASSERT_NE(m_delegate->deleteAllMenu2(), nullptr);
    ASSERT_TRUE(m_delegate->mainMenu()->actions().contains(m_delegate->restoreMenu2()));

    const struct {
        QAction *item;
        AppDelegate::TitleBarButton button;
        const char *name;
    } cases[] = {
        {m_delegate->restoreMenu2(), AppDelegate::TitleBarButton::Lock, "restore-from-main-menu"},
        {m_delegate->deleteAllMenu2(), AppDelegate::TitleBarButton::Lock, "delete-all-from-main-menu"},
        {documentRestore, AppDelegate::TitleBarButton::Export, "restore-from-document-menu"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.item->trigger();
        PopoverWindow *popover = shownPopover();
        ASSERT_NE(popover, nullptr);
        expectOnScreenAsRendered(c.name, popover);
        QAbstractButton *button = m_delegate->titleBarButton(c.button);
        const QRect buttonInWindow(button->mapTo(window(), QPoint(0, 0)), button->size());
        const QRect popoverInWindow(popover->mapTo(window(), QPoint(0, 0)), popover->size());
        const PopoverWindowFrame *frame = popover->frameView();
        const qreal along = std::isnan(frame->arrowPosition()) ? frame->width() / 2.0 : frame->arrowPosition();
        const qreal tipX = popoverInWindow.left() + frame->mapTo(popover, QPoint(0, 0)).x() + along;
        EXPECT_GE(tipX, buttonInWindow.left()) << "the arrow stands left of the button";
        EXPECT_LE(tipX, buttonInWindow.right()) << "the arrow stands right of the button";
        // Hanging below the title bar, its arrow up to the button.
        EXPECT_GE(popoverInWindow.top(), buttonInWindow.center().y());
        // A second command closes it, as the shared confirmation does.
        const QPointer<PopoverWindow> shown(popover);
        c.item->trigger();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shown || !shown->isVisible(); }));
    }
}

// No command opens these forms; shown the way the other small dialogs are, at the document
// button, they lie inside the window and the screen shows what they render, at the default
// size and at the smallest.
class UnopenedFormsOnScreen : public PopoverOnScreen, public ::testing::WithParamInterface<QSize> {};

TEST_P(UnopenedFormsOnScreen, ShowInsideTheWindow)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json"), GetParam()), nullptr);
    QWidget *anchor = m_delegate->titleBarButton(AppDelegate::TitleBarButton::Export);
    ASSERT_NE(anchor, nullptr);
    const std::pair<const char *, std::function<QWidget *()>> forms[] = {
        {"ask-cloud", [] { return new AskCloudViewController; }},
        {"first-start", [] { return new FirstStartViewController; }},
        {"sync-preferences", [] { return new SyncPreferencesController; }},
    };
    for (const auto &[name, make] : forms) {
        QPointer<PopoverController> popover = PopoverController::createItemWarning(make(), window());
        popover->showRelativeToRect(anchor->rect(), anchor, 3);
        expectOnScreenAsRendered(name);
        popover->forceClosePopover();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !popover; }));
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultAndSmallest, UnopenedFormsOnScreen,
                         ::testing::Values(QSize(1280, 860), QSize(980, 620)));

// The lock view's states on the real screen, at the smallest window: a stored password the
// keychain cannot give back (said, with Try Again), the keychain being read, and the field
// with a long hint shown whole after two wrong tries. The screens are left as pictures in
// the test output folder for a reader.
TEST_F(ShellPopoversOnScreen, TheLockViewsStatesShowWholeOnTheScreen)
{
    storeHint(QStringLiteral("The name of our first dog, then the street of the flat in Lisbon where we lived in "
                             "2009, then the number of the bus to <b>grandma's</b> house, all in lower case ok"));
    PasswordOverlayWindowController *lock = startLockedByALockedKeyring();
    ASSERT_NE(lock, nullptr);
    const auto expectWhole = [&](QWidget *part) {
        const QRect inWindow(part->mapTo(window(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(window()->rect().contains(inWindow)) << part->objectName().toStdString();
        EXPECT_TRUE(lock->lockView()->rect().contains(part->geometry())) << part->objectName().toStdString();
    };
    ASSERT_TRUE(lock->showsStatus());
    expectWhole(lock->statusText());
    expectWhole(lock->retryButton());
    EXPECT_FALSE(lock->statusText()->verticalScrollBar()->isVisible());
    expectWidgetOnScreenAsRendered(m_delegate->modalOverlay()->overlayView(), "lock-keychain-problem");
    ContrastProbe::grabScreen(window()).save(testsupport::outputPath(QStringLiteral("lock-keychain-problem.png")));

    m_keychain.setReadAnswer(std::nullopt);
    m_keychain.setHoldingAnswers(true);
    QTest::mouseClick(lock->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(m_delegate->readingThePassword());
    EXPECT_EQ(lock->statusText()->text(), QStringLiteral("Reading your password from the keychain…"));
    expectWidgetOnScreenAsRendered(m_delegate->modalOverlay()->overlayView(), "lock-reading");
    ContrastProbe::grabScreen(window()).save(testsupport::outputPath(QStringLiteral("lock-reading.png")));

    m_keychain.setHoldingAnswers(false);
    m_keychain.releaseAnswers();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !m_delegate->readingThePassword(); }));
    for (const char *wrong : {"a", "b"}) {
        lock->pwdEditCtl()->setText(QString::fromLatin1(wrong));
        QTest::keyClick(lock->pwdEditCtl(), Qt::Key_Return);
    }
    m_delegate->modalOverlay()->finishAnimations();
    ASSERT_TRUE(lock->hintLabel()->isVisible());
    EXPECT_TRUE(lock->hintLabel()->text().contains(QStringLiteral("<b>grandma's</b>")));
    expectWhole(lock->hintLabel());
    EXPECT_FALSE(lock->hintLabel()->verticalScrollBar()->isVisible());
    expectWidgetOnScreenAsRendered(m_delegate->modalOverlay()->overlayView(), "lock-long-hint");
    ContrastProbe::grabScreen(window()).save(testsupport::outputPath(QStringLiteral("lock-long-hint.png")));
}

// The lock covers the window at the size the screen gives it: a window resized from outside
// while locked (a tiling desktop, a screen without a window manager) has its lock, card and
// all, at the new size. Return presses the status's Try Again, as Space does.
TEST_F(ShellPopoversOnScreen, TheLockFollowsAResizeFromOutsideAndReturnPressesTryAgain)
{
    PasswordOverlayWindowController *lock = startLockedByALockedKeyring();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->showsStatus());

    for (const QSize size : {QSize(1300, 850), QSize(1000, 640)}) {
        SCOPED_TRACE(size.width());
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowsize"), QString::number(window()->winId()),
                           QString::number(size.width()), QString::number(size.height())});
        ASSERT_TRUE(testsupport::waitUntil([&] { return window()->size() == size; }, 10000))
            << window()->width() << " x " << window()->height();
        QWidget *overlay = m_delegate->modalOverlay()->overlayView();
        const QRect content(window()->contentView()->mapTo(window(), QPoint(0, 0)), window()->contentView()->size());
        testsupport::waitUntil([&] {
            const QRect card(lock->lockView()->mapTo(window(), QPoint(0, 0)), lock->lockView()->size());
            return overlay->geometry() == content && lock->size() == overlay->size() && content.contains(card)
                   && qAbs(card.center().x() - content.center().x()) <= 2;
        }, 10000);
        EXPECT_EQ(overlay->geometry(), content);
        EXPECT_EQ(lock->size(), overlay->size());
        const QRect card(lock->lockView()->mapTo(window(), QPoint(0, 0)), lock->lockView()->size());
        EXPECT_TRUE(content.contains(card));
        EXPECT_LE(qAbs(card.center().x() - content.center().x()), 2) << "the card stays in the middle";
    }
    expectWidgetOnScreenAsRendered(m_delegate->modalOverlay()->overlayView(), "lock-after-resize");
    ContrastProbe::grabScreen(window()).save(testsupport::outputPath(QStringLiteral("lock-after-resize.png")));

    m_keychain.setReadAnswer(std::nullopt);
    ASSERT_TRUE(lock->retryButton()->hasFocus());
    QTest::keyClick(lock->retryButton(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !lock->showsStatus() && !m_delegate->readingThePassword(); }));
    EXPECT_TRUE(lock->pwdEditCtl()->isVisible());
    EXPECT_TRUE(lock->pwdEditCtl()->hasFocus());
}

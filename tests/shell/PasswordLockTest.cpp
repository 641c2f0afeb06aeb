// The password lock as a user meets it: a locked launch shows nothing of the data and lets
// no command through, wrong tries shake and then show the hint as typed, the right password
// opens the window once built, a later lock covers an open editor at once and gives it back
// as it was, and a keychain that hangs or cannot give back a stored password keeps the lock
// and says why while the window answers.
#include "ShellFixture.h"

#include "model/QLX_Category.h"
#include "model/QLX_CategoryLog.h"
#include "model/QLX_NWLog.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/TableBaseViewController.h"
#include "shell/AboutWindowController.h"
#include "shell/DashboardController.h"
#include "platform/DesktopNotifier.h"
#include "shell/NW_SecureTextField.h"
#include "shell/PasswordOverlayWindowController.h"
#include "shell/WindowFrame.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"
#include "widgets/MessageText.h"
#include "widgets/SpringAnimation.h"
#include "StoreWaits.h"
#include "ReadOnlyFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariantAnimation>
#include <functional>
#include <QTimer>
#include <QEventLoop>
#include <optional>

namespace {

class PasswordLock : public ShellFixture {
protected:
    void seedSavings()
    {
        m_store->getApplicationData();
        QLX_CategoryPtr savings = m_store->insertNewAssetCategory(QStringLiteral("Savings"), QString());
        QLX_NWLogPtr record = m_store->insertNewNWLog();
        record->setYear(2025);
        record->setMonth(1);
        record->setAssets(12345);
        record->setNw(12345);
        auto log = std::make_shared<QLX_CategoryLog>();
        log->setCategoryID(savings->ID());
        log->setYear(2025);
        log->setMonth(1);
        log->setValue(12345);
        record->setAssetLogs({log});
        m_store->insertNewLiabilityCategory(QStringLiteral("Visa \U0001F4B3 travel card"), QString());
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    }

    // Every text a user can see in the window right now.
    static QStringList visibleTexts(QWidget *window)
    {
        QStringList texts;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible())
                continue;
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts << label->text();
            else if (auto *field = qobject_cast<QLineEdit *>(widget))
                texts << field->text();
            else if (auto *text = qobject_cast<MessageText *>(widget))
                texts << text->text();
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                texts << button->text();
        }
        return texts;
    }

    static void expectNoStoreText(QWidget *window)
    {
        for (const QString &text : visibleTexts(window))
            for (const char *secret : {"Savings", "12345", "12,345", "12.345"})
                EXPECT_FALSE(text.contains(QLatin1String(secret))) << text.toStdString();
    }

    static void type(PasswordOverlayWindowController *lock, const QString &text)
    {
        lock->pwdEditCtl()->setText(text);
        QTest::keyClick(lock->pwdEditCtl(), Qt::Key_Return);
    }

    // The message popover hangs below the title bar, wholly inside the window.
    static void expectInsideTheWindow(AppDelegate &delegate)
    {
        const QRect shown = delegate.SimpleAlert()->popoverWindow()->geometry();
        EXPECT_TRUE(delegate.window()->rect().contains(shown)) << shown.x() << "," << shown.y() << " "
                                                                << shown.width() << "x" << shown.height();
        EXPECT_GE(shown.top(), 20);
    }

    // Opens the launched, locked window with "s3cret" at 1280 by 820, and answers the
    // dashboard's records table.
    static TableBaseViewController *unlockToTheRecords(AppDelegate &delegate)
    {
        waitForKeychain(delegate);
        delegate.modalOverlay()->finishAnimations();
        type(delegate.passcodeOverlayWindowController(), QStringLiteral("s3cret"));
        finishUnlock(delegate);
        delegate.window()->setFrame(QRect(0, 0, 1280, 820), false);
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        return dashboard ? qobject_cast<TableBaseViewController *>(dashboard->tableBaseView()) : nullptr;
    }

    // Runs the spin and the overlay's closing to their end.
    static void finishUnlock(AppDelegate &delegate)
    {
        SpringAnimation *spin = delegate.passcodeOverlayWindowController()->animation();
        if (spin->state() == QAbstractAnimation::Running)
            spin->setCurrentTime(spin->duration());
        delegate.modalOverlay()->finishAnimations();
    }

    // Presses the lock button and waits until the lock view asks for the password.
    static void lockWithTheButton(AppDelegate &delegate)
    {
        QTest::mouseClick(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), Qt::LeftButton);
        waitForKeychain(delegate);
        delegate.modalOverlay()->finishAnimations();
    }

    // The lock view is shown with a status line in place of the field.
    static QString lockStatus(AppDelegate &delegate)
    {
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        if (!lock || !delegate.modalOverlay()->isShown() || !lock->showsStatus())
            return QString();
        return lock->statusText()->text();
    }
};

TEST_F(PasswordLock, LockedLaunchShowsNoDataTakesNoCommandAndOpensOnlyForTheRightPassword)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    storeHint(QStringLiteral("pet"));
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    waitForKeychain(delegate);
    ASSERT_TRUE(delegate.modalOverlay() && delegate.modalOverlay()->isShown());
    delegate.modalOverlay()->finishAnimations();
    EXPECT_FALSE(window->contentView()->isVisible());
    EXPECT_FALSE(window->contentView()->isEnabled());
    expectNoStoreText(window);

    // No shortcut reaches a command, no sidebar button is there to press.
    const int postedBefore = int(m_posted.size());
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::Key_Comma),
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)})
        QTest::keySequence(window, key);
    QCoreApplication::processEvents();
    EXPECT_FALSE(delegate.SimpleAlert()->shown());
    EXPECT_FALSE(delegate.backupMenu()->isVisible());
    EXPECT_TRUE(window->findChildren<PopoverWindow *>().isEmpty() ||
                std::none_of(window->findChildren<PopoverWindow *>().begin(),
                             window->findChildren<PopoverWindow *>().end(),
                             [](PopoverWindow *w) { return w->isVisible(); }));
    for (SidebarItem item : {SidebarItem::Dashboard, SidebarItem::AssetCategories})
        EXPECT_FALSE(delegate.sidebarButton(item) && delegate.sidebarButton(item)->isVisible());
    // Zoom, minimise and edge resizing are off.
    EXPECT_TRUE(window->windowControlsLocked());
    EXPECT_FALSE(window->standardWindowButton(2)->isEnabled());
    EXPECT_FALSE(window->standardWindowButton(1)->isEnabled());
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    window->titleBarDoubleClicked();
    window->performZoom();
    window->performMiniaturize();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_FALSE(window->isMinimized());

    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    QWidget *lockView = lock->lockView();
    type(lock, QStringLiteral("wrong"));
    // The overlay shakes the lock view.
    EXPECT_NE(lockView->findChild<QVariantAnimation *>(), nullptr);
    EXPECT_FALSE(lock->hintLabel()->isVisible());
    EXPECT_EQ(lock->passwordErrorCount(), 1);
    type(lock, QStringLiteral("S3cret"));
    EXPECT_TRUE(lock->hintLabel()->isVisible());
    EXPECT_EQ(lock->hintLabel()->text(), QStringLiteral("Password hint: pet"));
    expectNoStoreText(window);
    EXPECT_EQ(int(m_posted.size()), postedBefore);

    const int refetchedBefore = postedCount("dataReFetched");
    type(lock, QStringLiteral("s3cret"));
    EXPECT_EQ(lock->passwordErrorCount(), 0);
    EXPECT_EQ(lock->animation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(lock->animation()->duration(), 206);
    finishUnlock(delegate);
    EXPECT_FALSE(delegate.modalOverlay()->isShown());
    EXPECT_FALSE(delegate.pwdWinDisplayed());
    EXPECT_TRUE(delegate.initializedAfterPwd());
    EXPECT_EQ(postedCount("dataReFetched"), refetchedBefore + 1);
    EXPECT_TRUE(window->contentView()->isVisible());
    EXPECT_TRUE(window->contentView()->isEnabled());
    EXPECT_TRUE(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock)->isVisible());
    EXPECT_FALSE(window->windowControlsLocked());
    EXPECT_NE(window->minimumSize(), window->maximumSize());

    // Locking again and unlocking builds nothing anew and posts nothing.
    const int buttons = int(window->titleBarView()->findChildren<QAbstractButton *>().size());
    QTest::mouseClick(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), Qt::LeftButton);
    EXPECT_FALSE(window->contentView()->isVisible());
    waitForKeychain(delegate);
    delegate.modalOverlay()->finishAnimations();
    type(lock, QStringLiteral("s3cret"));
    finishUnlock(delegate);
    EXPECT_EQ(postedCount("dataReFetched"), refetchedBefore + 1);
    EXPECT_EQ(int(window->titleBarView()->findChildren<QAbstractButton *>().size()), buttons);
}

TEST_F(PasswordLock, CloseButtonQuitsOnceTheWindowWasLocked)
{
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = makeDelegate();
    int quits = 0;
    delegate.setQuitHandler([&] { ++quits; });
    delegate.start();
    delegate.window()->standardWindowButton(0)->click();
    EXPECT_EQ(quits, 1);
}

TEST_F(PasswordLock, ALaterLockCoversAnOpenEditorAtOnceAndGivesItBackWithWhatWasTyped)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = launch();
    TableBaseViewController *table = unlockToTheRecords(delegate);
    ASSERT_NE(table, nullptr);
    AdaptiveTitleBarWindow *window = delegate.window();
    window->activateWindow();
    QTest::mouseClick(table->addButton(), Qt::LeftButton);
    NWEntryViewController *editor = waitForEditor(table);
    ASSERT_NE(editor, nullptr);
    NWTableTextField *savings = editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel();
    NWTableTextField *card = editor->cellAt(RecordEditorModel::Side::Liabilities, 0)->valueLabel();
    typeInto(savings, QStringLiteral("15000"));
    // The second value is half-typed: the caret is still in its field when the lock comes.
    card->setFocus();
    card->selectAll();
    QTest::keyClicks(card, QStringLiteral("2500.5"));
    const QString savingsShown = savings->text();
    const QString cardShown = card->text();

    QTest::mouseClick(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), Qt::LeftButton);
    // At once, before any event or animation runs: nothing of the editor shows.
    EXPECT_FALSE(window->contentView()->isVisible());
    EXPECT_FALSE(editor->isVisible());
    expectNoStoreText(window);
    for (const QString &text : visibleTexts(window))
        EXPECT_FALSE(text.contains(QStringLiteral("2500"))) << text.toStdString();
    waitForKeychain(delegate);
    expectNoStoreText(window);
    EXPECT_FALSE(editor->isVisible());

    type(delegate.passcodeOverlayWindowController(), QStringLiteral("s3cret"));
    finishUnlock(delegate);
    ASSERT_EQ(table->EditNWRecordPopover() ? table->EditNWRecordPopover()->contentView() : nullptr, editor)
        << "the same editor comes back";
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(savings->text(), savingsShown);
    // The half-typed value was taken in as the caret left it under the lock: the same amount.
    EXPECT_TRUE(card->text() == cardShown || card->text().contains(QStringLiteral("2,500.5")))
        << card->text().toStdString();
    EXPECT_TRUE(card->hasFocus()) << "the caret is back where the user was typing";

    // And what was typed is what Save keeps.
    QTest::keyClick(card, Qt::Key_Tab);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !table->EditNWRecordPopover(); }));
    ASSERT_EQ(m_store->appData()->nwLogArray().size(), 2);
    bool found = false;
    for (const QLX_NWLogPtr &record : m_store->appData()->nwLogArray())
        found = found || (record->assets() == 15000 && record->liabilities() == 2500.5);
    EXPECT_TRUE(found) << "the record typed before the lock was saved";
}

TEST_F(PasswordLock, CanonicallyEqualPasswordsMatchButCaseDoesNot)
{
    storePassword(QStringLiteral("caf") + QChar(u'e') + QChar(0x0301));
    AppDelegate &delegate = launch();
    delegate.modalOverlay()->finishAnimations();
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    type(lock, QStringLiteral("CAF") + QChar(0x00C9));
    EXPECT_EQ(lock->passwordErrorCount(), 1);
    type(lock, QStringLiteral("caf") + QChar(0x00E9));
    finishUnlock(delegate);
    EXPECT_FALSE(delegate.modalOverlay()->isShown());
}

TEST_F(PasswordLock, NoStoredHintShowsTheCaptionWithNothingAfterIt)
{
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = launch();
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    type(lock, QStringLiteral("a"));
    type(lock, QStringLiteral("b"));
    EXPECT_EQ(lock->hintLabel()->text(), QStringLiteral("Password hint: "));
}

TEST_F(PasswordLock, WithoutAPasswordTheLockButtonTogglesItsMessage)
{
    AppDelegate &delegate = launch();
    QAbstractButton *lockButton = delegate.titleBarButton(AppDelegate::TitleBarButton::Lock);
    QTest::mouseClick(lockButton, Qt::LeftButton);
    waitForKeychain(delegate);
    EXPECT_EQ(shownMessage(delegate), QStringLiteral("You haven't set your password yet ('Settings' form)! "));
    expectInsideTheWindow(delegate);
    EXPECT_TRUE(delegate.window()->contentView()->isVisible());
    QTest::mouseClick(lockButton, Qt::LeftButton);
    waitForKeychain(delegate);
    EXPECT_EQ(shownMessage(delegate), QString());
    EXPECT_TRUE(delegate.window()->contentView()->isVisible());
    EXPECT_FALSE(delegate.modalOverlay()) << "no lock view flashes up for a keychain that answers at once";
}

// A password was stored, and the keychain cannot give it back (a login keyring left locked,
// no keyring at all, a failure): the window stays locked, says why, and opens after Try
// Again once the keychain answers.
TEST_F(PasswordLock, AStoredPasswordTheKeychainCannotGiveBackKeepsTheLockAndSaysWhy)
{
    using Status = platform::KeychainRead::Status;
    const struct {
        Status answer;
        const char *says;
    } cases[] = {
        {Status::Locked, "the keychain is locked"},
        {Status::Failed, "could not be read from the keychain"},
        {Status::Unavailable, "no keychain is available"},
    };
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        m_keychain.setReadAnswer(c.answer);
        AppDelegate &delegate = makeDelegate();
        int quits = 0;
        delegate.setQuitHandler([&] { ++quits; });
        delegate.start();
        waitForLoad();
        waitForKeychain(delegate);
        AdaptiveTitleBarWindow *window = delegate.window();
        ASSERT_TRUE(delegate.modalOverlay() && delegate.modalOverlay()->isShown());
        delegate.modalOverlay()->finishAnimations();
        EXPECT_TRUE(delegate.pwdWinDisplayed());
        EXPECT_FALSE(delegate.initializedAfterPwd());
        EXPECT_FALSE(window->contentView()->isVisible());
        const QString says = lockStatus(delegate);
        EXPECT_TRUE(says.startsWith(QStringLiteral("Quillmere stays locked: "))) << says.toStdString();
        EXPECT_TRUE(says.contains(QLatin1String(c.says), Qt::CaseInsensitive)) << says.toStdString();
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        EXPECT_FALSE(lock->pwdEditCtl()->isVisible()) << "there is no password to compare with";
        EXPECT_TRUE(lock->statusText()->isVisible());
        expectNoStoreText(window);
        EXPECT_EQ(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), nullptr);
        EXPECT_EQ(shownMessage(delegate), QString()) << "said on the lock view, not over it";

        // Try Again while the keychain still refuses: still locked, said again.
        QTest::mouseClick(lock->retryButton(), Qt::LeftButton);
        waitForKeychain(delegate);
        EXPECT_EQ(lockStatus(delegate), says);
        EXPECT_FALSE(window->contentView()->isVisible());

        // The user can quit.
        delegate.mainMenuAction(QStringLiteral("Quit"))->trigger();
        EXPECT_EQ(quits, 1);

        // The keyring unlocked, Try Again asks for the password, which opens the window.
        m_keychain.setReadAnswer(std::nullopt);
        QTest::mouseClick(lock->retryButton(), Qt::LeftButton);
        waitForKeychain(delegate);
        EXPECT_FALSE(lock->showsStatus());
        EXPECT_TRUE(lock->pwdEditCtl()->isVisible());
        type(lock, QStringLiteral("s3cret"));
        finishUnlock(delegate);
        EXPECT_TRUE(delegate.initializedAfterPwd());
        EXPECT_TRUE(window->contentView()->isVisible());
        m_delegate.reset();
    }
}

TEST_F(PasswordLock, WithoutAStoredPasswordAnUnreadableKeychainOpensTheWindowAsBefore)
{
    m_keychain.setReadAnswer(platform::KeychainRead::Status::NotFound);
    AppDelegate &delegate = launch();
    waitForKeychain(delegate);
    EXPECT_FALSE(delegate.pwdWinDisplayed());
    EXPECT_TRUE(delegate.initializedAfterPwd());
    EXPECT_TRUE(delegate.window()->contentView()->isVisible());
}

// A secret service that never answers: the window is up with its content hidden while the
// read runs, quitting works, and once the read has waited its time the lock view says that
// the keychain did not answer. The window never opens unlocked.
TEST_F(PasswordLock, AKeychainThatNeverAnswersHoldsTheLockNotTheWindow)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    m_keychain.setNeverAnswers(true);
    m_keychain.setReadTimeoutMs(600);
    AppDelegate &delegate = makeDelegate();
    int quits = 0;
    delegate.setQuitHandler([&] { ++quits; });
    delegate.start();
    // start() returned without an answer: the window is up, locked, and saying so.
    AdaptiveTitleBarWindow *window = delegate.window();
    EXPECT_TRUE(delegate.readingThePassword());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->contentView()->isVisible());
    ASSERT_TRUE(delegate.modalOverlay() && delegate.modalOverlay()->isShown());
    EXPECT_EQ(lockStatus(delegate), QStringLiteral("Reading your password from the keychain…"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    waitForLoad();

    // The window answers while the read runs: a timer fires, and the menu's Quit quits.
    bool timerRan = false;
    QTimer::singleShot(10, window, [&] { timerRan = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return timerRan; }, 10000));
    EXPECT_TRUE(delegate.readingThePassword());
    delegate.mainMenuAction(QStringLiteral("Quit"))->trigger();
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(delegate.mainMenuAction(QStringLiteral("Preferences..."))->isEnabled());
    expectNoStoreText(window);

    waitForKeychain(delegate);
    const QString says = lockStatus(delegate);
    EXPECT_TRUE(says.contains(QStringLiteral("the keychain did not answer"))) << says.toStdString();
    EXPECT_TRUE(delegate.pwdWinDisplayed());
    EXPECT_FALSE(window->contentView()->isVisible());
    EXPECT_FALSE(delegate.initializedAfterPwd());
    expectNoStoreText(window);
    // The close button quits too.
    window->standardWindowButton(0)->click();
    EXPECT_EQ(quits, 2);
    m_delegate.reset();
}

// A keychain that takes its time on a later lock: the content is out of sight and out of
// reach before the read starts, and the window goes on answering while it runs.
TEST_F(PasswordLock, ALaterLockHidesTheContentBeforeTheKeychainAnswers)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = launch();
    TableBaseViewController *table = unlockToTheRecords(delegate);
    ASSERT_NE(table, nullptr);
    AdaptiveTitleBarWindow *window = delegate.window();
    ASSERT_TRUE(table->addButton()->isVisible());
    const QPoint addInWindow = table->addButton()->mapTo(window, table->addButton()->rect().center());

    m_keychain.setHoldingAnswers(true);
    QTest::mouseClick(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), Qt::LeftButton);
    EXPECT_FALSE(window->contentView()->isVisible());
    EXPECT_FALSE(window->contentView()->isEnabled());
    EXPECT_TRUE(delegate.pwdWinDisplayed());
    // A click where the Add button was goes to the window, as a user's click does.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, addInWindow);
    testsupport::waitUntil([&] {
        return lockStatus(delegate) == QStringLiteral("Reading your password from the keychain…");
    }, 10000);
    EXPECT_TRUE(delegate.readingThePassword());
    EXPECT_EQ(lockStatus(delegate), QStringLiteral("Reading your password from the keychain…"))
        << "a slow keychain is said to be read";
    expectNoStoreText(window);
    EXPECT_FALSE(table->EditNWRecordPopover() && table->EditNWRecordPopover()->shown())
        << "the click during the read reached the hidden content";

    m_keychain.setHoldingAnswers(false);
    m_keychain.releaseAnswers();
    waitForKeychain(delegate);
    delegate.modalOverlay()->finishAnimations();
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    EXPECT_TRUE(lock->pwdEditCtl()->isVisible());
    EXPECT_TRUE(lock->pwdEditCtl()->hasFocus());
    EXPECT_FALSE(window->contentView()->isVisible());
}

// While locked, a reminder's message (where the desktop shows none itself) and the About
// window leave the keyboard with the password field, and what was typed stays; Return on
// the title bar's menu button opens the menu, as Space does.
TEST_F(PasswordLock, MessagesOverTheLockLeaveTheKeyboardWithThePasswordField)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = launch();
    waitForKeychain(delegate);
    delegate.modalOverlay()->finishAnimations();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    ASSERT_TRUE(testsupport::waitUntil([&] { return lock->pwdEditCtl()->hasFocus(); }));
    QTest::keyClicks(lock->pwdEditCtl(), QStringLiteral("s3c"));

    ASSERT_TRUE(platform::DesktopNotifier::shared().fallback());
    EXPECT_TRUE(platform::DesktopNotifier::shared().fallback()(QStringLiteral("Quillmere"),
                                                              QStringLiteral("Time to enter this month's figures")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(lock->pwdEditCtl()->hasFocus()) << (QApplication::focusWidget()
                                                         ? QApplication::focusWidget()->metaObject()->className()
                                                         : "nothing");
    QTest::keyClicks(lock->pwdEditCtl(), QStringLiteral("ret"));
    EXPECT_EQ(lock->pwdEditCtl()->text(), QStringLiteral("s3cret"));

    delegate.mainMenuAction(QStringLiteral("About Quillmere"))->trigger();
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.aboutSheet() && delegate.aboutSheet()->isVisible(); }));
    delegate.closeAboutSheet();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.aboutSheet()->isVisible(); }));
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(testsupport::waitUntil([&] { return lock->pwdEditCtl()->hasFocus(); }));
    EXPECT_EQ(lock->pwdEditCtl()->text(), QStringLiteral("s3cret"));

    // The menu button, reached with Tab, opens its menu with Return.
    QAbstractButton *menuButton = delegate.mainMenuButton();
    menuButton->setFocus(Qt::TabFocusReason);
    bool opened = false;
    QTest::keyClick(menuButton, Qt::Key_Return);
    // The menu runs its own loop once open: seen open, and closed, from inside it.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!delegate.mainMenu()->isVisible())
            return;
        opened = true;
        delegate.mainMenu()->close();
        poll.stop();
    });
    poll.start(10);
    EXPECT_TRUE(testsupport::waitUntil([&] { return opened; }, 10000)) << "the menu did not open";
    poll.stop();
}

// Every way a keychain can answer a start, with and without the mark that a password is
// stored: a keychain that may hide a password keeps the lock, with Try Again and Quit, and
// lets the person in once it gives the password back; one that is open and holds none lets
// the person in at once, saying so when a password was set; none leaves the person locked
// out with no way in, and none opens while a stored password could not be read.
TEST_F(PasswordLock, EveryKeychainAnswerAtStartEndsLockedWithAWayInOrOpen)
{
    using Status = platform::KeychainRead::Status;
    enum class Ends { LockedSaying, Open, OpenSayingGone };
    const struct {
        const char *name;
        std::optional<Status> answer; // nullopt: never answers
        bool marked;
        Ends ends;
        const char *says;
    } cases[] = {
        {"locked keyring, mark set", Status::Locked, true, Ends::LockedSaying, "the keychain is locked"},
        {"locked keyring, mark missing", Status::Locked, false, Ends::LockedSaying, "the keychain is locked"},
        {"open keyring without the item, mark set", Status::NotFound, true, Ends::OpenSayingGone, ""},
        {"open keyring without the item, mark missing", Status::NotFound, false, Ends::Open, ""},
        {"no secret service, mark set", Status::Unavailable, true, Ends::LockedSaying, "no keyring runs"},
        {"no secret service, mark missing", Status::Unavailable, false, Ends::Open, ""},
        {"hung service, mark set", std::nullopt, true, Ends::LockedSaying, "did not answer"},
        {"hung service, mark missing", std::nullopt, false, Ends::Open, ""},
    };
    seedSavings();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_keychain.clear();
        storePassword(QStringLiteral("s3cret"));
        if (c.marked)
            m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
        else
            m_preferences->remove(AppDelegate::PasswordStoredKey);
        m_keychain.setNeverAnswers(!c.answer);
        m_keychain.setReadAnswer(c.answer);
        // A hung service is waited for as long as the application waits for it.
        m_keychain.setReadTimeoutMs(c.answer ? platform::Keychain::DefaultReadTimeoutMs : 3000);
        AppDelegate &delegate = makeDelegate();
        int quits = 0;
        delegate.setQuitHandler([&] { ++quits; });
        delegate.start();
        waitForWindow(delegate);
        waitForLoad();
        AdaptiveTitleBarWindow *window = delegate.window();
        if (c.ends != Ends::LockedSaying) {
            bool stillReading = false;
            ASSERT_TRUE(testsupport::waitUntil(
                [&] {
                    stillReading = delegate.readingThePassword();
                    return window->contentView()->isVisible();
                },
                10000));
            // Before a hung keychain's read gives up.
            if (!c.answer)
                EXPECT_TRUE(stillReading) << "the window waited for the hung keychain";
            EXPECT_FALSE(delegate.pwdWinDisplayed());
            EXPECT_TRUE(delegate.initializedAfterPwd());
            EXPECT_FALSE(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false));
            if (c.ends == Ends::OpenSayingGone) {
                EXPECT_TRUE(testsupport::waitUntil([&] { return shownMessage(delegate) == AppDelegate::passwordGoneText(); },
                                                   10000))
                    << shownMessage(delegate).toStdString();
                EXPECT_TRUE(AppDelegate::passwordGoneText().contains(QStringLiteral("Settings")));
            } else {
                EXPECT_EQ(shownMessage(delegate), QString());
            }
            waitForKeychain(delegate);
            EXPECT_TRUE(window->contentView()->isVisible()) << "an answer that came late changes nothing";
            m_keychain.setNeverAnswers(false);
            m_delegate.reset();
            continue;
        }
        waitForKeychain(delegate);
        ASSERT_TRUE(delegate.modalOverlay() && delegate.modalOverlay()->isShown());
        delegate.modalOverlay()->finishAnimations();
        EXPECT_TRUE(delegate.pwdWinDisplayed());
        EXPECT_FALSE(window->contentView()->isVisible());
        expectNoStoreText(window);
        const QString says = lockStatus(delegate);
        EXPECT_TRUE(says.contains(QLatin1String(c.says))) << says.toStdString();
        EXPECT_FALSE(says.contains(QStringLiteral("org.freedesktop"))) << says.toStdString();
        EXPECT_EQ(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false), c.marked);
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        ASSERT_TRUE(lock->retryButton()->isVisible());
        ASSERT_TRUE(lock->quitButton()->isVisible());
        EXPECT_FALSE(lock->retryButton()->geometry().intersects(lock->quitButton()->geometry()));
        lock->quitButton()->click();
        EXPECT_EQ(quits, 1);

        // The keyring back: Return on Try Again asks for the password, which opens the window.
        m_keychain.setNeverAnswers(false);
        m_keychain.setReadAnswer(std::nullopt);
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(lock->retryButton()->hasFocus());
        QTest::keyClick(lock->retryButton(), Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !lock->showsStatus() && !delegate.readingThePassword(); }));
        EXPECT_TRUE(lock->pwdEditCtl()->isVisible());
        EXPECT_TRUE(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false))
            << "a password found is marked stored";
        type(lock, QStringLiteral("s3cret"));
        finishUnlock(delegate);
        EXPECT_TRUE(window->contentView()->isVisible());
        m_delegate.reset();
    }
}

// Preferences that cannot be written never keep the mark that a password is set. The window
// says once that settings are not kept; and a later start, with the mark missing for that
// reason, cannot know whether a password is set: a keychain that hangs then keeps the figures
// out of sight, with Quit and Try Again, where a genuine first start would open.
TEST_F(PasswordLock, PreferencesThatCannotBeWrittenAreSaidAndKeepALaterStartLockedOnAHungKeychain)
{
    seedSavings();
    // The preferences in a folder of their own, which is then made read-only.
    const QString prefsFolder = m_folder.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(prefsFolder));
    const QString prefsFile = prefsFolder + QStringLiteral("/Quillmere.conf");
    {
        platform::Preferences seed(prefsFile);
        seed.setValue(QStringLiteral("ShowStartForm"), false);
    }
    testsupport::ReadOnlyFolder readOnly(prefsFolder);
    if (!readOnly.ok())
        GTEST_SKIP() << "no folder can be made read-only for this process here";
    const auto useThesePreferences = [&] {
        m_delegate.reset();
        NWData::setShared(nullptr);
        m_store.reset();
        m_preferences = std::make_unique<platform::Preferences>(prefsFile);
        m_store = std::make_unique<NWData>(homeFolder(), *m_preferences, center());
        NWData::setShared(m_store.get());
    };
    useThesePreferences();
    ASSERT_FALSE(m_preferences->canBeWritten());

    // A start with no password anywhere: it opens, and says once that settings are not kept.
    AppDelegate &first = launch();
    waitForKeychain(first);
    ASSERT_TRUE(first.window()->contentView()->isVisible());
    const QString said = AppDelegate::unkeptSettingsText(m_preferences->fileName());
    EXPECT_TRUE(said.contains(prefsFile)) << said.toStdString();
    EXPECT_TRUE(testsupport::waitUntil([&] { return shownMessage(first) == said; }, 10000))
        << shownMessage(first).toStdString();

    // The password set in the settings reaches the keychain; its mark never reaches the file,
    // and goes with the process that set it (this program's settings library would keep it
    // in memory for the next object on the file: not set here).
    storePassword(QStringLiteral("s3cret"));
    useThesePreferences();
    ASSERT_FALSE(m_preferences->contains(AppDelegate::PasswordStoredKey));

    // The next start with a secret service that hangs: the figures stay out of sight.
    // The read's time-out falls due well after the time at which a first start opens its
    // window, whatever either timer's slack: until the read ends, the window has passed that
    // time and must have stayed shut all along.
    m_keychain.setNeverAnswers(true);
    m_keychain.setReadTimeoutMs(2 * AppDelegate::UnmarkedReadWaitMs);
    AppDelegate &delegate = makeDelegate();
    int quits = 0;
    delegate.setQuitHandler([&] { ++quits; });
    delegate.start();
    waitForWindow(delegate);
    AdaptiveTitleBarWindow *window = delegate.window();
    testsupport::PaintCounter contentPaints;
    window->contentView()->installEventFilter(&contentPaints);
    waitForLoad();
    EXPECT_FALSE(window->contentView()->isVisible());
    expectNoStoreText(window);
    waitForKeychain(delegate);
    window->contentView()->removeEventFilter(&contentPaints);
    EXPECT_EQ(contentPaints.paints, 0) << "the figures were drawn while the keychain was awaited";
    ASSERT_TRUE(delegate.modalOverlay() && delegate.modalOverlay()->isShown());
    delegate.modalOverlay()->finishAnimations();
    EXPECT_FALSE(window->contentView()->isVisible());
    expectNoStoreText(window);
    EXPECT_TRUE(lockStatus(delegate).contains(QStringLiteral("did not answer"))) << lockStatus(delegate).toStdString();
    // And why this start waits, where the settings are.
    EXPECT_TRUE(lockStatus(delegate).contains(prefsFile)) << lockStatus(delegate).toStdString();
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    ASSERT_TRUE(lock->retryButton()->isVisible());
    ASSERT_TRUE(lock->quitButton()->isVisible());
    lock->quitButton()->click();
    EXPECT_EQ(quits, 1);

    // The keychain back: Try Again asks for the password, which opens the window.
    m_keychain.setNeverAnswers(false);
    lock->retryButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !lock->showsStatus() && !delegate.readingThePassword(); }));
    type(lock, QStringLiteral("s3cret"));
    finishUnlock(delegate);
    EXPECT_TRUE(window->contentView()->isVisible());
    m_delegate.reset();
    NWData::setShared(nullptr);
    m_store.reset();
}

// The keyring reset while Quillmere runs: the lock button finds the password gone, and says
// so instead of that none was ever set; the window stays open and the mark goes.
TEST_F(PasswordLock, TheLockButtonSaysAPasswordIsGoneFromTheKeychain)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = launch();
    unlockToTheRecords(delegate);
    ASSERT_TRUE(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false));
    m_keychain.clear();
    QTest::mouseClick(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), Qt::LeftButton);
    waitForKeychain(delegate);
    EXPECT_FALSE(delegate.pwdWinDisplayed());
    EXPECT_TRUE(delegate.window()->contentView()->isVisible());
    EXPECT_EQ(shownMessage(delegate), AppDelegate::passwordGoneText());
    EXPECT_FALSE(m_preferences->contains(AppDelegate::PasswordStoredKey));
}

// Preferences reset (or copied to a new machine) while the password is still in the
// keychain: the start that finds it marks it stored, so that a later start with the keyring
// locked keeps the window locked instead of opening it.
TEST_F(PasswordLock, AStartThatFindsThePasswordMarksItSoALockedKeyringKeepsTheLock)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    ASSERT_FALSE(m_preferences->contains(AppDelegate::PasswordStoredKey));
    {
        AppDelegate &delegate = launch();
        waitForKeychain(delegate);
        EXPECT_TRUE(delegate.pwdWinDisplayed());
        EXPECT_TRUE(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false));
        m_delegate.reset();
    }
    m_keychain.setReadAnswer(platform::KeychainRead::Status::Locked);
    AppDelegate &delegate = launch();
    waitForKeychain(delegate);
    EXPECT_TRUE(delegate.pwdWinDisplayed());
    EXPECT_FALSE(delegate.window()->contentView()->isVisible());
    expectNoStoreText(delegate.window());
}

// No password marked stored and a keychain slow to answer: the window opens without waiting
// for it; the password it gives back later locks the window then, and is marked stored.
TEST_F(PasswordLock, APasswordALateKeychainGivesBackLocksTheWindowThatOpenedMeanwhile)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    m_keychain.setHoldingAnswers(true);
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->contentView()->isVisible(); }, 10000));
    EXPECT_TRUE(delegate.readingThePassword());
    EXPECT_FALSE(delegate.pwdWinDisplayed());

    m_keychain.releaseAnswers();
    waitForKeychain(delegate);
    EXPECT_TRUE(delegate.pwdWinDisplayed());
    EXPECT_FALSE(window->contentView()->isVisible());
    EXPECT_TRUE(m_preferences->boolValue(AppDelegate::PasswordStoredKey).value_or(false));
    delegate.modalOverlay()->finishAnimations();
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    ASSERT_TRUE(lock->pwdEditCtl()->isVisible());
    type(lock, QStringLiteral("s3cret"));
    finishUnlock(delegate);
    EXPECT_TRUE(window->contentView()->isVisible());
}

// The lock covers the content area at every size the window has, its card and a long hint
// inside it, also at the smallest size the window takes, and after the wrong try's shake.
TEST_F(PasswordLock, TheLockAndALongHintStayInsideTheWindowAtEverySize)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    m_keychain.setItem(platform::Keychain::applicationService(), QStringLiteral("PasswordHint"),
                       QString(2000, QLatin1Char('h')));
    for (const QSize size : {QSize(980, 620), QSize(1400, 900)}) {
        SCOPED_TRACE(size.width());
        m_preferences->setValue(AppDelegate::FrameKey, WindowFrame::toString(QRect(QPoint(20, 20), size)));
        AppDelegate &delegate = launch();
        waitForKeychain(delegate);
        delegate.modalOverlay()->finishAnimations();
        AdaptiveTitleBarWindow *window = delegate.window();
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        // Two wrong tries show the long hint.
        type(lock, QStringLiteral("wrong"));
        type(lock, QStringLiteral("wrong again"));
        ASSERT_TRUE(lock->hintLabel()->isVisible());
        // Once the second try's shake is over, which began before the hint grew the card.
        QWidget *overlay = delegate.modalOverlay()->overlayView();
        const QRect content(window->contentView()->mapTo(window, QPoint(0, 0)), window->contentView()->size());
        testsupport::waitUntil([&] {
            const QRect card(lock->lockView()->mapTo(window, QPoint(0, 0)), lock->lockView()->size());
            return overlay->geometry() == content && lock->size() == overlay->size() && content.contains(card);
        }, 10000);
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(overlay->geometry(), content);
        EXPECT_EQ(lock->size(), overlay->size());
        const QRect card(lock->lockView()->mapTo(window, QPoint(0, 0)), lock->lockView()->size());
        EXPECT_TRUE(content.contains(card)) << card.y() << "+" << card.height();
        m_delegate.reset();
    }
}

// What the lock says in place of the field is shown whole, with no scroll bar, in either
// look and at the default and the smallest window size.
TEST_F(PasswordLock, TheLocksStatusShowsWholeInEveryLookAndSize)
{
    using Status = platform::KeychainRead::Status;
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    for (const Status answer : {Status::Unavailable, Status::Locked, Status::Failed})
        for (const int look : {1, 2})
            for (const QSize size : {QSize(1280, 860), QSize(980, 620)}) {
                SCOPED_TRACE(testing::Message() << int(answer) << " look " << look << " " << size.width());
                m_keychain.setReadAnswer(answer);
                m_preferences->setValue(AppDelegate::AppearanceKey, look);
                m_preferences->setValue(AppDelegate::FrameKey, WindowFrame::toString(QRect(QPoint(20, 20), size)));
                AppDelegate &delegate = makeDelegate();
                delegate.start();
                waitForKeychain(delegate);
                ASSERT_TRUE(delegate.modalOverlay() && delegate.modalOverlay()->isShown());
                delegate.modalOverlay()->finishAnimations();
                QCoreApplication::processEvents();
                PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
                MessageText *status = lock->statusText();
                ASSERT_TRUE(status->isVisible());
                EXPECT_EQ(status->verticalScrollBar()->maximum(), 0) << status->text().toStdString();
                EXPECT_FALSE(status->verticalScrollBar()->isVisible());
                EXPECT_GE(status->height(), status->heightForWidth(status->width()));
                m_delegate.reset();
            }
}

// The hint is the user's own text: markup shows as typed, and a long hint shows whole.
TEST_F(PasswordLock, TheHintShowsAsTypedAndWhole)
{
    const QString sentence =
        QStringLiteral("The name of our first dog, then the street of the flat in Lisbon where we lived in 2009, "
                       "then the number of the bus to grandma's house, all in lower case and without spaces, then the "
                       "year we met, twice");
    const QString cases[] = {
        QStringLiteral("<b>bold</b> & <i>Oma's</i> <a href=\"x\">link</a> &amp; <br>cat"),
        sentence.left(200),
        QString(200, QLatin1Char('w')),
    };
    ASSERT_EQ(cases[1].size(), 200);
    storePassword(QStringLiteral("s3cret"));
    for (const QString &hint : cases) {
        SCOPED_TRACE(hint.toStdString());
        storeHint(hint);
        AppDelegate &delegate = launch();
        delegate.window()->setFrame(QRect(0, 0, 980, 620), false);
        waitForKeychain(delegate);
        delegate.modalOverlay()->finishAnimations();
        PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
        type(lock, QStringLiteral("a"));
        type(lock, QStringLiteral("b"));
        MessageText *line = lock->hintLabel();
        ASSERT_TRUE(line->isVisible());
        const QString expected = QStringLiteral("Password hint: ") + hint;
        EXPECT_EQ(line->text(), expected);
        // Nothing of the markup was applied: one plain block, no bold, italic or link.
        for (QTextBlock block = line->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                EXPECT_FALSE(format.fontWeight() > QFont::Normal || format.fontItalic() || format.isAnchor());
            }
        // Whole: the line is as tall as its text at its width, with no scroll bar, and it lies
        // inside the card, which lies inside the window.
        EXPECT_GE(line->height(), line->heightForWidth(line->width()));
        EXPECT_FALSE(line->verticalScrollBar()->isVisible());
        line->document()->setTextWidth(line->viewport()->width());
        EXPECT_LE(line->document()->idealWidth(), line->viewport()->width() + 0.5);
        QWidget *card = lock->lockView();
        EXPECT_TRUE(card->rect().contains(line->geometry()));
        const QRect cardInWindow(card->mapTo(delegate.window(), QPoint(0, 0)), card->size());
        EXPECT_TRUE(delegate.window()->rect().contains(cardInWindow));
        m_delegate.reset();
    }
}

TEST(TitleArtwork, ChosenByTheLocalesLanguageCode)
{
    const struct { QLocale locale; const char *image; } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "TitleImageDE"},
        {QLocale(QLocale::Croatian, QLocale::Croatia), "TitleImageSR"},
        {QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia), "TitleImageSR"},
        {QLocale(QLocale::Serbian, QLocale::CyrillicScript, QLocale::Serbia), "TitleImageSR"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "TitleImageJP"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "TitleImage"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AppDelegate::titleImageNameForLocale(c.locale), QString::fromLatin1(c.image))
            << c.locale.name().toStdString();
}

} // namespace

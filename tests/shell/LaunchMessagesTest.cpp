// What a start says, and in which order: a keychain that cannot be read is worth a word only
// to a user who stored a password, said on the lock view that then stays; an unreadable data
// file is said at the document button once the window is open; and the welcome form
// follows the messages rather than being closed by them.
#include "ShellFixture.h"

#include "shell/DashboardController.h"
#include "shell/NWSettingsViewController.h"
#include "shell/NW_SecureTextField.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/SpringAnimation.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
#include "widgets/MessagePopoverQueue.h"
#include "widgets/MessageText.h"
#include "widgets/SimpleAlertViewController.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

namespace {

class LaunchMessages : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_preferences->remove(QStringLiteral("ShowStartForm")); // a new user's
    }

    AppDelegate &start()
    {
        AppDelegate &delegate = launch();
        delegate.window()->setFrame(QRect(0, 0, 1200, 760), false);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(delegate.window()));
        QCoreApplication::processEvents();
        return delegate;
    }

    static TotalsViewController *totals(AppDelegate &delegate)
    {
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        return dashboard ? dashboard->view()->findChild<TotalsViewController *>() : nullptr;
    }

    static bool welcomeShown(AppDelegate &delegate)
    {
        TotalsViewController *panel = totals(delegate);
        if (!panel || !panel->firstStartSFBPopover())
            return false;
        panel->firstStartSFBPopover()->finishAnimations();
        return panel->firstStartSFBPopover()->isVisible();
    }

    static void dismissMessage(AppDelegate &delegate)
    {
        delegate.SimpleAlert()->close();
        settle(delegate.SimpleAlert());
        QCoreApplication::processEvents();
        settle(delegate.SimpleAlert());
    }

    // The shown message lies wholly inside its popover, and the popover inside the window.
    static void expectWhollyReadable(AppDelegate &delegate)
    {
        auto *content = qobject_cast<SimpleAlertViewController *>(delegate.SimpleAlert()->contentView());
        ASSERT_NE(content, nullptr);
        MessageText *text = content->alertCtl();
        const QRect popover = delegate.SimpleAlert()->popoverWindow()->geometry();
        EXPECT_TRUE(delegate.window()->rect().contains(popover));
        const QRect textRect(text->viewport()->mapTo(delegate.window(), QPoint(0, 0)), text->viewport()->size());
        EXPECT_TRUE(popover.contains(textRect));
        QTextDocument *document = text->document();
        document->setTextWidth(text->viewport()->width());
        EXPECT_LE(document->idealWidth(), text->viewport()->width() + 0.5) << "a line runs past the popover";
        EXPECT_LE(document->size().height(), text->viewport()->height() + 0.5) << "the text runs below the popover";
        EXPECT_FALSE(text->verticalScrollBar()->isVisible());
    }
};

} // namespace

TEST_F(LaunchMessages, NoPasswordEverStoredMeansNoKeychainMessageAndTheWelcomeShows)
{
    m_keychain.setFailingReads(true);
    AppDelegate &delegate = start();
    EXPECT_FALSE(delegate.pwdWinDisplayed());
    ASSERT_TRUE(testsupport::waitUntil([&] { return welcomeShown(delegate); }));
    EXPECT_EQ(shownMessage(delegate), QString());
}

// The keychain's problem keeps the lock and is said on it; the data file's is said once the
// window opens, whole, and the welcome waits for it.
TEST_F(LaunchMessages, AnUnreadKeychainIsSaidOnTheLockAndAnUnreadableDataFileOnceTheWindowOpens)
{
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    storePassword(QStringLiteral("s3cret"));
    m_keychain.setFailingReads(true);
    writeDataFile("{\"nwLogArray\": [ {\"year\": 2024, ");
    AppDelegate &delegate = start();
    waitForKeychain(delegate);
    PasswordOverlayWindowController *lock = delegate.passcodeOverlayWindowController();
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->showsStatus());
    EXPECT_TRUE(lock->statusText()->text().contains(QStringLiteral("could not be read from the keychain")));
    // The file was read before the lock's answer came: its message is held for the window,
    // neither shown nor waiting in the window's queue, and the welcome is not offered.
    MessagePopoverQueue *messages = MessagePopoverQueue::of(delegate.window());
    EXPECT_TRUE(!messages || !messages->isBusy()) << "a message queued behind the lock";
    EXPECT_EQ(shownMessage(delegate), QString()) << "nothing over the lock";
    EXPECT_FALSE(welcomeShown(delegate));

    m_keychain.setFailingReads(false);
    QTest::mouseClick(lock->retryButton(), Qt::LeftButton);
    waitForKeychain(delegate);
    delegate.modalOverlay()->finishAnimations();
    lock->pwdEditCtl()->setText(QStringLiteral("s3cret"));
    QTest::keyClick(lock->pwdEditCtl(), Qt::Key_Return);
    lock->animation()->setCurrentTime(lock->animation()->duration());
    delegate.modalOverlay()->finishAnimations();
    ASSERT_TRUE(delegate.initializedAfterPwd());

    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    EXPECT_EQ(shownMessage(delegate), delegate.dataLoadProblemMessage());
    EXPECT_TRUE(shownMessage(delegate).contains(QStringLiteral("Quillmere started with no data."))) << "nothing cut";
    EXPECT_EQ(delegate.SimpleAlert()->positionView(), delegate.titleBarButton(AppDelegate::TitleBarButton::Export));
    expectWhollyReadable(delegate);
    // The welcome comes due once the dashboard shows, finds the message and waits for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return totals(delegate)->welcomeWaitsForMessages(); }, 10000));
    EXPECT_FALSE(welcomeShown(delegate)) << "the welcome waits for the message";
    dismissMessage(delegate);
    ASSERT_TRUE(testsupport::waitUntil([&] { return welcomeShown(delegate); }));
}

TEST_F(LaunchMessages, DataFileMessagesAreShownWholeOneAfterTheOther)
{
    AppDelegate &delegate = start();
    TotalsViewController *panel = totals(delegate);
    ASSERT_TRUE(testsupport::waitUntil([&] { return welcomeShown(delegate); }));
    panel->closeWelcomeView();
    panel->firstStartSFBPopover()->finishAnimations();
    const QString long1 = QStringLiteral("The backup could not be copied aside: ") + QString(120, QChar('x'));
    delegate.exportImportErrorMessage(long1);
    delegate.exportImportErrorMessage(QStringLiteral("second"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    EXPECT_EQ(shownMessage(delegate), long1) << "no message is cut";
    EXPECT_EQ(delegate.SimpleAlert()->positionView(), delegate.titleBarButton(AppDelegate::TitleBarButton::Export));
    expectWhollyReadable(delegate);
    dismissMessage(delegate);
    ASSERT_TRUE(testsupport::waitUntil([&] { return shownMessage(delegate) == QStringLiteral("second"); }));
}

TEST_F(LaunchMessages, SavingAPasswordRecordsThatOneIsStoredAndRemovingItClearsThat)
{
    NWSettingsViewController form(*m_preferences, center(), *m_store, platform::UserNotificationCenter::defaultCenter());
    ASSERT_TRUE(testsupport::waitUntil([&] { return form.pwdCheck()->isEnabled(); }));
    form.pwdCheck()->setChecked(true);
    form.passwordCtl()->setText(QStringLiteral("pa55"));
    form.password2Ctl()->setText(QStringLiteral("pa55"));
    form.hintCtl()->setText(QStringLiteral("the usual"));
    form.saveButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return form.saveButton()->isEnabled(); }));
    EXPECT_EQ(m_preferences->boolValue(AppDelegate::PasswordStoredKey), true);
    form.pwdCheck()->setChecked(false);
    form.saveButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return form.saveButton()->isEnabled(); }));
    EXPECT_FALSE(m_preferences->contains(AppDelegate::PasswordStoredKey));
}

// The password lock as a user meets it: a locked launch shows nothing of the data and lets
// no command through, wrong tries shake and then show the hint, the right password opens
// the window once built, and a later lock covers an open editor at once.
#include "ShellFixture.h"

#include "model/QLX_Category.h"
#include "model/QLX_CategoryLog.h"
#include "model/QLX_NWLog.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "shell/NW_SecureTextField.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"
#include "widgets/SpringAnimation.h"
#include "StoreWaits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QVariantAnimation>
#include <functional>
#include <QTimer>
#include <QEventLoop>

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
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    }

    void storeHint(const QString &hint)
    {
        m_keychain.writePassword(platform::Keychain::applicationService(), QStringLiteral("PasswordHint"), hint);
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
};

TEST_F(PasswordLock, LockedLaunchShowsNoDataTakesNoCommandAndOpensOnlyForTheRightPassword)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    storeHint(QStringLiteral("pet"));
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    QCoreApplication::processEvents();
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

TEST_F(PasswordLock, ALaterLockClosesAnOpenEditorAndHidesTheContentFirst)
{
    seedSavings();
    storePassword(QStringLiteral("s3cret"));
    AppDelegate &delegate = launch();
    TableBaseViewController *table = unlockToTheRecords(delegate);
    ASSERT_NE(table, nullptr);
    AdaptiveTitleBarWindow *window = delegate.window();
    QTest::mouseClick(table->addButton(), Qt::LeftButton);
    ASSERT_NE(waitForEditor(table), nullptr);

    QTest::mouseClick(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), Qt::LeftButton);
    // At once, before any event or animation runs.
    EXPECT_FALSE(window->contentView()->isVisible());
    EXPECT_FALSE(table->EditNWRecordPopover() && table->EditNWRecordPopover()->shown());
    expectNoStoreText(window);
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
    EXPECT_EQ(shownMessage(delegate), QStringLiteral("You haven't set your password yet ('Settings' form)! "));
    expectInsideTheWindow(delegate);
    QTest::mouseClick(lockButton, Qt::LeftButton);
    EXPECT_EQ(shownMessage(delegate), QString());
    EXPECT_FALSE(delegate.modalOverlay());
}

TEST_F(PasswordLock, UnreadableKeychainLeavesTheWindowOpenAndSaysSoOnce)
{
    storePassword(QStringLiteral("s3cret"));
    m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
    m_keychain.setFailingReads(true);
    AppDelegate &delegate = launch();
    EXPECT_FALSE(delegate.pwdWinDisplayed());
    EXPECT_TRUE(delegate.window()->contentView()->isVisible());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    EXPECT_TRUE(shownMessage(delegate).contains(QStringLiteral("could not be read")));
    expectInsideTheWindow(delegate);
    EXPECT_TRUE(delegate.keychainProblemMessage().isEmpty());
}

// Answers the first read of the password, then fails every read, as a keychain that goes
// away during the launch.
class KeychainFailingAfterFirstRead : public platform::KeychainInMemory {
public:
    platform::KeychainRead read(const QString &service, const QString &account) override
    {
        if (m_reads++ > 0)
            return {platform::KeychainRead::Status::Failed, QString()};
        return KeychainInMemory::read(service, account);
    }

private:
    int m_reads = 0;
};

TEST_F(PasswordLock, LaunchLocksWithThePasswordItReadOnce)
{
    KeychainFailingAfterFirstRead keychain;
    keychain.writePassword(platform::Keychain::applicationService(), QStringLiteral("UserAccount"),
                           QStringLiteral("s3cret"));
    platform::Keychain::setShared(&keychain);
    AppDelegate &delegate = launch();
    EXPECT_TRUE(delegate.pwdWinDisplayed()) << "locked, not a window with neither lock nor content";
    EXPECT_FALSE(delegate.window()->contentView()->isVisible());
    m_delegate.reset();
    platform::Keychain::setShared(&m_keychain);
}

// A desktop keychain that takes two seconds for each read, in a nested event loop as the
// real one runs; what the window looks like and does while the first read waits is noted.
class SlowKeychain : public platform::KeychainInMemory {
public:
    platform::KeychainRead read(const QString &service, const QString &account) override
    {
        if (m_slow) {
            if (m_reads++ == 0 && m_duringFirstRead)
                QTimer::singleShot(50, m_duringFirstRead);
            QEventLoop loop;
            QTimer::singleShot(2000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return KeychainInMemory::read(service, account);
    }
    bool m_slow = false;
    int m_reads = 0;
    std::function<void()> m_duringFirstRead;
};

TEST_F(PasswordLock, ALaterLockHidesTheContentBeforeItReadsTheKeychain)
{
    seedSavings();
    SlowKeychain keychain;
    keychain.writePassword(platform::Keychain::applicationService(), QStringLiteral("UserAccount"),
                           QStringLiteral("s3cret"));
    platform::Keychain::setShared(&keychain);
    AppDelegate &delegate = launch();
    TableBaseViewController *table = unlockToTheRecords(delegate);
    ASSERT_NE(table, nullptr);
    AdaptiveTitleBarWindow *window = delegate.window();
    ASSERT_TRUE(table->addButton()->isVisible());
    const QPoint addInWindow = table->addButton()->mapTo(window, table->addButton()->rect().center());

    bool contentVisible = true;
    bool contentEnabled = true;
    keychain.m_duringFirstRead = [&] {
        contentVisible = window->contentView()->isVisible();
        contentEnabled = window->contentView()->isEnabled();
        expectNoStoreText(window);
        // A click where the Add button was goes to the window, as a user's click does.
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, addInWindow);
    };
    keychain.m_slow = true;
    QTest::mouseClick(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), Qt::LeftButton);
    EXPECT_GE(keychain.m_reads, 1);
    EXPECT_FALSE(contentVisible);
    EXPECT_FALSE(contentEnabled);
    EXPECT_FALSE(table->EditNWRecordPopover() && table->EditNWRecordPopover()->shown())
        << "the click during the read reached the hidden content";
    EXPECT_TRUE(delegate.pwdWinDisplayed());
    m_delegate.reset();
    platform::Keychain::setShared(&m_keychain);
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

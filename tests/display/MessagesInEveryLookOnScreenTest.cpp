// Message popovers on the real screen in each look a start can have: light, dark, and the
// look that follows a dark desktop. Each start's first message (the unreadable data file)
// and a later one (a restore of a backup cut short) read on their popover, after a start
// that began with the keychain's message on the lock view and after one that did not: a
// message once kept the colours of the first one it met, and every later popover showed
// dark text on its dark fill.
#include "ContrastProbe.h"
#include "PopoverOnScreen.h"

#include "shell/NW_SecureTextField.h"
#include "shell/PasswordOverlayWindowController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ApplicationAppearance.h"
#include "widgets/MessageText.h"
#include "widgets/ModalOverlay.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "widgets/SpringAnimation.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

namespace {

enum class StartLook { Light, Dark, SystemDarkDesktop };

struct StartCase {
    StartLook look;
    bool keychainMessage; // a stored password the keychain cannot give back at first
    const char *name;
};

void PrintTo(const StartCase &start, std::ostream *out)
{
    *out << start.name;
}

class MessagesInEveryLookOnScreen : public PopoverOnScreen, public ::testing::WithParamInterface<StartCase> {
protected:
    void SetUp() override
    {
        // The desktop's dark palette comes from the platform theme the display-dark-desktop
        // test starts the program with; the ordinary run has a light desktop.
        if (GetParam().look == StartLook::SystemDarkDesktop && qEnvironmentVariableIsEmpty("QUILL_DARK_DESKTOP_TEST"))
            GTEST_SKIP() << "run by the display-dark-desktop test, under a dark platform theme";
        PopoverOnScreen::SetUp();
    }

    void TearDown() override
    {
        PopoverOnScreen::TearDown();
        ApplicationAppearance::shared().setChoice(ApplicationAppearance::System);
    }

    // Past the lock: the keychain answers at the second try and the password is typed.
    void unlockAfterTheKeychainMessage()
    {
        PasswordOverlayWindowController *lock = m_delegate->passcodeOverlayWindowController();
        ASSERT_NE(lock, nullptr);
        waitForKeychain(*m_delegate);
        m_delegate->modalOverlay()->finishAnimations();
        ASSERT_TRUE(lock->showsStatus());
        ASSERT_TRUE(lock->statusText()->text().contains(QStringLiteral("keychain")));
        ContrastProbe::expectReadable(lock->statusText(), name("keychain").constData());
        m_keychain.setFailingReads(false);
        QTest::mouseClick(lock->retryButton(), Qt::LeftButton);
        waitForKeychain(*m_delegate);
        m_delegate->modalOverlay()->finishAnimations();
        lock->pwdEditCtl()->setText(QStringLiteral("s3cret"));
        QTest::keyClick(lock->pwdEditCtl(), Qt::Key_Return);
        lock->animation()->setCurrentTime(lock->animation()->duration());
        m_delegate->modalOverlay()->finishAnimations();
        ASSERT_TRUE(m_delegate->initializedAfterPwd());
    }

    void dismissMessage()
    {
        m_delegate->SimpleAlert()->close();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !m_delegate->SimpleAlert()->shown(); }));
    }

    QByteArray name(const char *which) const
    {
        return QByteArray("messages-") + GetParam().name + '-' + which;
    }
};

TEST_P(MessagesInEveryLookOnScreen, TheFirstMessageAndALaterOneRead)
{
    const StartCase &start = GetParam();
    const int choice = start.look == StartLook::Light  ? ApplicationAppearance::Light
                       : start.look == StartLook::Dark ? ApplicationAppearance::Dark
                                                       : ApplicationAppearance::System;
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), choice);
    if (start.keychainMessage) {
        m_preferences->setValue(AppDelegate::PasswordStoredKey, true);
        storePassword(QStringLiteral("s3cret"));
        m_keychain.setFailingReads(true);
    }
    ASSERT_NE(startWith(QStringLiteral("truncated.json")), nullptr);
    ASSERT_EQ(WindowAppearance::isDark(QApplication::palette()), start.look != StartLook::Light);
    if (start.keychainMessage)
        ASSERT_NO_FATAL_FAILURE(unlockAfterTheKeychainMessage());

    PopoverWindow *first = shownPopover();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(shownMessage(*m_delegate), m_delegate->dataLoadProblemMessage());
    ContrastProbe::expectReadable(first, name("first").constData());
    ASSERT_NO_FATAL_FAILURE(dismissMessage());

    ASSERT_NO_FATAL_FAILURE(restoreACutOffBackup());
    PopoverWindow *later = shownPopover();
    ASSERT_NE(later, nullptr);
    ASSERT_TRUE(shownMessage(*m_delegate).endsWith(QStringLiteral("Nothing was changed.")));
    ContrastProbe::expectReadable(later, name("later").constData());
}

INSTANTIATE_TEST_SUITE_P(
    StartLooks, MessagesInEveryLookOnScreen,
    ::testing::Values(StartCase{StartLook::Light, false, "Light"}, StartCase{StartLook::Light, true, "LightKeychain"},
                      StartCase{StartLook::Dark, false, "Dark"}, StartCase{StartLook::Dark, true, "DarkKeychain"},
                      StartCase{StartLook::SystemDarkDesktop, false, "SystemDarkDesktop"},
                      StartCase{StartLook::SystemDarkDesktop, true, "SystemDarkDesktopKeychain"}),
    [](const ::testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

} // namespace

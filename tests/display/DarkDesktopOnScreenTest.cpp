// The look that follows the desktop, under a desktop whose palette is dark: the platform
// theme reads a dark colour scheme (tests/display/dark-desktop), and the window and its
// lists, charts, month badges and lock field show dark colours with readable text. Run by
// its own ctest entry, which sets that theme for the whole program; the ordinary display
// run skips it.
#include "ContrastProbe.h"
#include "PopoverOnScreen.h"
#include "ReadingInEveryLookOnScreen.h"

#include "plot/PlotAnimation.h"
#include "records/NWEntryViewController.h"
#include "records/NWTextField.h"
#include "shell/AppDelegate.h"
#include "shell/ContentScreenController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QPushButton>

namespace {

class DarkDesktopOnScreen : public PopoverOnScreen {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("QUILL_DARK_DESKTOP_TEST"))
            GTEST_SKIP() << "run by the display-dark-desktop test, under a dark platform theme";
        PopoverOnScreen::SetUp();
    }
};

TEST_F(DarkDesktopOnScreen, SystemAppearanceTakesTheDarkDesktopPalette)
{
    // The platform's own palette is dark before the application chooses anything.
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette())) << "the platform theme gave no dark palette";
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), 0);
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-tagged.json")), nullptr);
    EXPECT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    EXPECT_TRUE(WindowAppearance::isDark(window()->palette()));
    ContrastProbe::expectReadable(showScreen(SidebarItem::AssetCategories), "system-dark-desktop-assets");
}

// The month badges, the totals captions, the line charts' titles and axis labels, the
// donut's labels and the lock's password field under the dark desktop, as in the dark look
// chosen in the settings.
TEST_F(DarkDesktopOnScreen, ChartsBadgesAndTheLockFieldStandOutUnderTheDarkDesktop)
{
    PlotAnimation::setEnabled(false);
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), 0);
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-tagged.json")), nullptr);
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    QCoreApplication::processEvents();
    ReadingInEveryLook::expectDashboardAndLineChartReadable(*m_delegate, window(), QStringLiteral("system-dark"));
    PlotAnimation::setEnabled(true);
}

TEST_F(DarkDesktopOnScreen, TheLocksPasswordFieldStandsOutUnderTheDarkDesktop)
{
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), 0);
    storePassword(QStringLiteral("s3cret"));
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    ReadingInEveryLook::expectLockFieldReadable(*m_delegate, window(), QStringLiteral("system-dark"));
}

// A field's placeholder under the dark desktop: the record editor's note, empty in a new
// record, shows its hint on the dark field. The desktop's colours name no placeholder colour.
TEST_F(DarkDesktopOnScreen, AFieldsPlaceholderStandsOutUnderTheDarkDesktop)
{
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), 0);
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    NWEntryViewController *editor = openWithCtrlN();
    ASSERT_NE(editor, nullptr);
    QLineEdit *note = editor->noteLabel();
    ASSERT_TRUE(note->text().isEmpty());
    ASSERT_FALSE(note->placeholderText().isEmpty());
    // Not where the keyboard is: a field with the caret shows no placeholder on some styles.
    editor->saveButton()->setFocus();
    QCoreApplication::processEvents();
    const QRect box(note->mapTo(window(), QPoint(0, 0)), note->size());
    ReadingInEveryLook::expectReadable(window(), {{box.adjusted(4, 3, -4, -3), QStringLiteral("note placeholder")}},
                                       "system-dark-note-placeholder");
}

} // namespace

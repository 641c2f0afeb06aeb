// The look that follows the desktop, under a desktop whose palette is dark: the platform
// theme reads a dark colour scheme (tests/display/dark-desktop), and the window and its
// lists show dark colours with readable text. Run by its own ctest entry, which sets that
// theme for the whole program; the ordinary display run skips it.
#include "ContrastProbe.h"
#include "PopoverOnScreen.h"
#include "ReadingInEveryLookOnScreen.h"

#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "shell/AppDelegate.h"
#include "shell/ContentScreenController.h"
#include "shell/NW_SecureTextField.h"
#include "shell/PasswordOverlayWindowController.h"
#include "charts/line/LineChartViewController.h"
#include "widgets/ModalOverlay.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>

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
    const QList<ContrastProbe::TextArea> dashboard = ReadingInEveryLook::dashboardAreas(*m_delegate, window());
    EXPECT_GE(dashboard.size(), 8);
    const QList<ContrastProbe::TextArea> line =
        ReadingInEveryLook::lineChartAreas(ReadingInEveryLook::dashboardLineChart(*m_delegate), window());
    EXPECT_GE(line.size(), 4);
    const QList<ContrastProbe::TextArea> donut = ReadingInEveryLook::donutAreas(*m_delegate, window());
    EXPECT_FALSE(donut.isEmpty());
    ReadingInEveryLook::expectReadable(window(), dashboard + line + donut, "system-dark-dashboard-reading");
    m_delegate->showChartView();
    LineChartViewController *page = ReadingInEveryLook::lineChartPage(*m_delegate);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible() && page->hostView()->height() > 100; }));
    QCoreApplication::processEvents();
    ReadingInEveryLook::expectReadable(window(), ReadingInEveryLook::lineChartAreas(page, window()),
                                       "system-dark-line-chart-reading");
    PlotAnimation::setEnabled(true);
}

TEST_F(DarkDesktopOnScreen, TheLocksPasswordFieldStandsOutUnderTheDarkDesktop)
{
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), 0);
    storePassword(QStringLiteral("s3cret"));
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    PasswordOverlayWindowController *lock = m_delegate->passcodeOverlayWindowController();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return lock->isVisible() && !m_delegate->readingThePassword(); }));
    m_delegate->modalOverlay()->finishAnimations();
    auto *field = lock->findChild<NW_SecureTextField *>();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return field->isVisible(); }));
    QCoreApplication::processEvents();
    const QRect box(field->mapTo(window(), QPoint(0, 0)), field->size());
    ReadingInEveryLook::expectReadable(window(), {{box.adjusted(4, 3, -4, -3), QStringLiteral("lock placeholder")}},
                                       "system-dark-lock-field");
    ContrastProbe::expectMarksVisible(lock, "system-dark-lock-field-marks");
}

} // namespace

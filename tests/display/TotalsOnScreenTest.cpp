// The dashboard's totals panel on the real screen: the panel itself, the welcome popover (closed by Escape),
// the settings popover of the donut's button and a slice's value popover each show inside
// the window what they render. Pictures are left in the test output folder for a reader.
#include "PopoverOnScreen.h"

#include "plot/PieChart.h"
#include "shell/AppDelegate.h"
#include "shell/DashboardController.h"
#include "shell/TotalsTitleField.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
#include "widgets/ImageStateButton.h"
#include "widgets/ZududerGraphHost.h"

#include <QApplication>
#include <QTest>

namespace {

class TotalsOnScreen : public ChartOnScreen {
protected:
    TotalsViewController *startOnThirtyRecords()
    {
        writeThirtyRecords();
        if (!startWith(QString()))
            return nullptr;
        TotalsViewController *panel = totalsPanel();
        EXPECT_NE(panel, nullptr);
        if (panel)
            EXPECT_TRUE(testsupport::waitUntil([&] { return panel->isVisible() && panel->height() > 150; }));
        return panel;
    }
};

TEST_F(TotalsOnScreen, ThePanelShowsOnScreenWhatItRenders)
{
    TotalsViewController *panel = startOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    expectWidgetOnScreenAsRendered(panel, "totals-panel");
    window()->grab().save(testsupport::outputPath("totals-dashboard.png"));
}

TEST_F(TotalsOnScreen, TheWelcomeShowsInsideTheWindowAndEscapeClosesIt)
{
    m_preferences->remove("ShowStartForm");
    TotalsViewController *panel = startOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel->firstStartSFBPopover() != nullptr; }));
    FreePopover *welcome = panel->firstStartSFBPopover();
    welcome->finishAnimations();
    ASSERT_TRUE(welcome->isVisible());
    QWidget *popover = welcome->popoverWindow();
    const QRect popoverInWindow(popover->mapTo(window(), QPoint(0, 0)), popover->size());
    EXPECT_TRUE(window()->rect().contains(popoverInWindow));
    // The totals line's figures stay whole above it: a popover over their lower edge hides
    // the tails of the separators, and a grouped figure reads as another number.
    QWidget *totals = panel->titleField();
    const QRect totalsInWindow(totals->mapTo(window(), QPoint(0, 0)), totals->size());
    EXPECT_FALSE(popoverInWindow.intersects(totalsInWindow)) << "welcome " << popoverInWindow.y() << " over totals ending at "
                                                             << totalsInWindow.bottom();
    expectWidgetOnScreenAsRendered(popover, "totals-welcome");
    window()->grab().save(testsupport::outputPath("totals-welcome.png"));
    // The keyboard is in the form as it shows; Escape closes it as it closes every popover.
    QWidget *keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && (keys == welcome->contentView() || welcome->contentView()->isAncestorOf(keys)));
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !welcome->isVisible(); }));
}

TEST_F(TotalsOnScreen, TheDonutsSettingsPopoverShowsInsideTheWindow)
{
    TotalsViewController *panel = startOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    QTest::mouseClick(panel->menuButton(), Qt::LeftButton);
    ASSERT_NE(panel->menuPopover(), nullptr);
    expectOnScreenAsRendered("totals-settings");
    window()->grab().save(testsupport::outputPath("totals-settings-popover.png"));
}

TEST_F(TotalsOnScreen, ASlicesValuePopoverShowsInsideTheWindow)
{
    TotalsViewController *panel = startOnThirtyRecords();
    ASSERT_NE(panel, nullptr);
    ZududerGraphHost *host = panel->hostView();
    const std::optional<QPointF> middle = panel->pieChart()->sliceMiddle(1, host->graph().drawContext(host->rect()));
    ASSERT_TRUE(middle);
    const QPoint at = host->plotAreaPointToView(*middle, host).toPoint();
    QTest::mouseMove(host, at);
    QTest::mouseClick(host, Qt::LeftButton, {}, at);
    ASSERT_NE(panel->pointAnnotationPopover(), nullptr);
    expectOnScreenAsRendered("totals-slice");
    window()->grab().save(testsupport::outputPath("totals-slice-popover.png"));
}

} // namespace

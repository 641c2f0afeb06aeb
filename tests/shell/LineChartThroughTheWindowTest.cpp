// A user with thirty months of records opens the application: the dashboard's lower pane
// and the line chart page both draw the net-worth history with its trend, and a chart kind
// chosen in the settings popover redraws both. Pictures are left in the test output
// folder for a reader.
#include "ShellFixture.h"

#include "TestImages.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryViewController.h"
#include "categories/TagsFilterController.h"
#include "charts/line/LineChartViewController.h"
#include "charts/line/LnChartMenuViewController.h"
#include "plot/GraphHostView.h"
#include "plot/CategoryChartView.h"
#include "plot/PlotAnimation.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NWColoredView.h"
#include "widgets/WindowAppearance.h"
#include "widgets/PopoverController.h"

#include <QApplication>
#include <QListView>
#include <QRegularExpression>

#include <QTabBar>
#include <QTest>

namespace {

// The fixture for the three tests below. It turns plot animation off and adds a check that looks
// for the line in the drawn pixels, because a graph can hold the right data and title while its
// picture stays blank.
class LineChartThroughTheWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The tests grab pictures right after a change, so a plot caught halfway through an
        // animation would not yet lie on the points the scene reports.
        PlotAnimation::setEnabled(false);
    }

    // Whether the picture of `chart` shows the net-worth line's blue halfway between its
    // points (the symbols cover the points themselves).
    static bool drawsTheLine(LineChartViewController *chart)
    {
        // The scene's points are used below as pixel positions in this picture without any
        // scaling, which relies on a device pixel ratio of 1.
        const QImage picture = chart->hostView()->grab().toImage();
        // In 8-bit terms this is about 71, 168, 253. The comparison below lets each channel differ
        // by up to 15, so red passes from 56 to 86, which leaves room for antialiasing.
        const QColor blue = QColor::fromRgbF(0.28f, 0.66f, 0.99f, 1.0f);
        const QList<std::optional<QPointF>> points = chart->hostView()->scene().points.value("NETWORTH");
        int found = 0;
        for (qsizetype i = 1; i < points.size(); ++i) {
            // An entry without a value has no point, so a gap with either end missing has no line
            // to look for.
            if (!points[i - 1] || !points[i])
                continue;
            // Points at (10, 40) and (20, 60) give the middle (15, 50), which lies on the straight
            // stroke between them.
            const QPointF mid = (*points[i - 1] + *points[i]) / 2.0;
            // Five rows around the middle are tried, since rounding to whole pixels can land just
            // beside a thin line.
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor c = picture.pixelColor(QPoint(int(mid.x()), int(mid.y()) + dy));
                if (std::abs(c.red() - blue.red()) < 16 && std::abs(c.green() - blue.green()) < 16 &&
                    std::abs(c.blue() - blue.blue()) < 16) {
                    // Leaving the row loop here counts a gap once, however many of its five rows
                    // are blue.
                    ++found;
                    break;
                }
            }
        }
        // Thirty values in a row have 29 gaps, so up to nine may be missed, for example where
        // something else is drawn over the middle.
        return found >= 20;
    }
};

} // namespace

TEST_F(LineChartThroughTheWindow, DashboardAndPageDrawTheHistoryAndFollowTheSettings)
{
    // The records are written before the launch, so the application finds them when it starts.
    writeThirtyRecords();
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1280, 820), false);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QCoreApplication::processEvents();

    auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
    ASSERT_NE(dashboard, nullptr);
    // On the dashboard the chart is a descendant of the screen's view; on the chart page further
    // down it is the screen's view itself, hence the cast there instead of a search.
    auto *pane = dashboard->view()->findChild<LineChartViewController *>();
    ASSERT_NE(pane, nullptr);
    // Being visible is not enough: the layout must also have given the pane a real height before
    // its points and picture mean anything.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pane->isVisible() && pane->height() > 100; }));
    EXPECT_EQ(pane->topMenuButtonMargin(), 10.0);
    EXPECT_EQ(pane->hostView()->graph().title(), "NetWorth History");
    EXPECT_EQ(pane->model().dataArray().size(), 30 + 12); // the first run turns the trend on
    EXPECT_TRUE(drawsTheLine(pane));
    window->grab().save(testsupport::outputPath("linechart-dashboard.png"));

    delegate.showChartView();
    auto *page = qobject_cast<LineChartViewController *>(delegate.controller(SidebarItem::LineChart)->view());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(page->hostView()->graph().title(), "NetWorth History");
    EXPECT_EQ(page->model().dataArray().size(), 42);
    EXPECT_TRUE(drawsTheLine(page));
    EXPECT_FALSE(page->hostView()->scene().textsOf("y").isEmpty());
    window->grab().save(testsupport::outputPath("linechart-page.png"));

    QTest::mouseClick(page->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(page->menuPopover());
    auto *menu = qobject_cast<LnChartMenuViewController *>(page->menuPopover()->contentView());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return menu->isVisible(); }));
    // The tab is changed in the page's menu only. Nothing but a grab comes between this and the
    // checks, so both charts have to follow at once, including the dashboard's, whose screen is
    // not the current one.
    menu->tabBar()->setCurrentIndex(1);
    window->grab().save(testsupport::outputPath("linechart-settings.png"));
    // A chart kind hides plots instead of removing them: the net-worth plot must still be found by
    // its identifier, or the last check would dereference null.
    for (LineChartViewController *chart : {pane, page}) {
        EXPECT_EQ(chart->hostView()->graph().title(), "Assets/Liabilities History");
        EXPECT_FALSE(chart->hostView()->graph().plotWithIdentifier("ASSETS")->isHidden());
        EXPECT_FALSE(chart->hostView()->graph().plotWithIdentifier("LIABILITIES")->isHidden());
        EXPECT_TRUE(chart->hostView()->graph().plotWithIdentifier("NETWORTH")->isHidden());
    }
    QTest::mouseClick(page->menuButton(), Qt::LeftButton); // a second press closes it
    EXPECT_FALSE(page->menuPopover());

    // Both charts carry the tag button, which opens the tag filter.
    EXPECT_TRUE(pane->tagMenuBtn()->isVisibleTo(pane));
    // The page is the current screen, so plain visibility can be asked for. The dashboard's pane
    // is asked relative to itself above, because its own screen is not in front.
    ASSERT_TRUE(page->tagMenuBtn()->isVisible());
    QTest::mouseClick(page->tagMenuBtn(), Qt::LeftButton);
    // Both buttons report through the same menuPopover(), so the settings popover had to be gone
    // before this check could speak for the tag filter.
    ASSERT_TRUE(page->menuPopover());
    auto *filter = qobject_cast<TagsFilterController *>(page->menuPopover()->contentView());
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return filter->isVisible(); }));
    window->grab().save(testsupport::outputPath("linechart-tag-filter.png"));
    QTest::mouseClick(page->tagMenuBtn(), Qt::LeftButton);
    EXPECT_FALSE(page->menuPopover());
}

// The chart's pattern lies on the window's own ground: laid by the pattern's view itself, in
// place of the window, it shows the same, on the dashboard and the page, in either look.
TEST_F(LineChartThroughTheWindow, ThePatternLiesOnTheWindowsGroundInEitherLook)
{
    writeThirtyRecords();
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1280, 820), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The palette belongs to the whole application, so it is kept here and put back after the
    // loops.
    const QPalette saved = QApplication::palette();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(dark ? WindowAppearance::darkPalette() : WindowAppearance::lightPalette());
        for (const bool page : {false, true}) {
            SCOPED_TRACE(page ? "the line chart page" : "the dashboard");
            if (page)
                delegate.showChartView();
            else
                delegate.showDashboardView();
            QWidget *shown = delegate.controller(page ? SidebarItem::LineChart : SidebarItem::Dashboard)->view();
            auto *chart = page ? qobject_cast<LineChartViewController *>(shown) : shown->findChild<LineChartViewController *>();
            ASSERT_NE(chart, nullptr);
            ASSERT_TRUE(testsupport::waitUntil([&] { return chart->isVisible() && chart->height() > 100; }));
            NWColoredView *ground = nullptr;
            // Only direct children are searched, and the image name picks the pattern's view out
            // from other coloured views.
            for (NWColoredView *view : chart->findChildren<NWColoredView *>(Qt::FindDirectChildrenOnly))
                if (view->backgroundImageName() == QLatin1String("Stucco_50"))
                    ground = view;
            ASSERT_NE(ground, nullptr);
            EXPECT_TRUE(ground->testAttribute(Qt::WA_OpaquePaintEvent)) << "the window leaves the view's place to it";
            // The rectangle is in window coordinates because both grabs are taken from the window,
            // not from the view.
            const QRect place(ground->mapTo(window, QPoint(0, 0)), ground->size());
            const QImage laidByTheView = window->grab(place).toImage();
            // A grab is measured in device pixels: a place of 400 x 300 at a ratio of 2 gives 800
            // x 600. A smaller picture would mean that part of the view lay outside the window.
            ASSERT_EQ(laidByTheView.size(), place.size() * laidByTheView.devicePixelRatio());
            // The same place is grabbed with the setting off, so that the two pictures differ only
            // in who lays the ground. It is switched on again before the comparison, so the next
            // pass starts from the same state.
            ground->setWindowGround(false);
            const QImage laidByTheWindow = window->grab(place).toImage();
            ground->setWindowGround(true);
            EXPECT_EQ(imageDifference(laidByTheView, laidByTheWindow), "");
        }
    }
    QApplication::setPalette(saved);
}

TEST_F(LineChartThroughTheWindow, APointOfTheAssetPanesChartShowsItsValue)
{
    writeThirtyRecords();
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1280, 820), false);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    delegate.showAssetsView();
    auto *assets = qobject_cast<CategoryViewController *>(delegate.controller(SidebarItem::AssetCategories)->view());
    ASSERT_NE(assets, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return assets->isVisible(); }));
    assets->tableViewA()->selectionModel()->select(assets->listModel()->index(0), QItemSelectionModel::ClearAndSelect);
    CategoryChartView *chart = assets->detailPane()->chart();
    // Thirty entries make 29 the last valid index, which is the one clicked next.
    ASSERT_EQ(chart->entries().size(), 30);

    QTest::mouseClick(chart, Qt::LeftButton, {}, chart->viewPointOfEntry(29).toPoint());
    NSPLotPointAnnotationController *value = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // The popover may not exist yet, so the pointer is worked out afresh on each poll and
        // falls back to null until the right content is there.
        PopoverController *popover = assets->detailPane()->pointAnnotationPopover();
        value = popover ? qobject_cast<NSPLotPointAnnotationController *>(popover->contentView()) : nullptr;
        return value && value->isVisible();
    }));
    // The shell's tests run in the system's locale: only the digits are certain.
    EXPECT_EQ(value->amountCtl()->text().remove(QRegularExpression("[^0-9]")), "29350000");
    // With one record a month, entry 29 in September 2025 puts entry 0 in April 2023.
    EXPECT_EQ(value->monthCtl()->text(), "Sep 2025");
    window->grab().save(testsupport::outputPath("asset-pane-point.png"));
}

// The sidebar's nine buttons and the swapping of the content views; the dashboard's two
// split views; the edge layout that pins the views.
#include "ShellFixture.h"
#include "TestImages.h"

#include "shell/ContentControllerFactory.h"
#include "shell/DashboardContentViewController.h"
#include "shell/DashboardController.h"
#include "shell/EdgeConstraintLayout.h"
#include "shell/NWDashboardSidebarView.h"
#include "CountingScreenController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/NoiseTexture.h"
#include "platform/ImageMemory.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QPainter>
#include <QSplitter>
#include <QTest>
#include <map>

namespace {

// Makes every screen a placeholder and counts how often each was made.
struct CountingFactory {
    // A screen never asked for reads as 0, since operator[] puts in a zero on first use; a test
    // can therefore compare the count of an item that was not made.
    std::map<SidebarItem, int> made;
    // Borrowed pointers: the caller of the factory owns the screens, so an entry dangles once its
    // screen is destroyed. Reading an item that was never made puts in a null pointer.
    std::map<SidebarItem, CountingScreenController *> last;

    // The function returned holds this struct's address, so the struct must stay in place and
    // outlive whoever keeps the function.
    AppDelegate::ControllerFactory factory()
    {
        return [this](SidebarItem item) -> std::unique_ptr<ContentScreenController> {
            ++made[item];
            auto screen = std::make_unique<CountingScreenController>(SidebarItems::info(item).tooltipText());
            // Noted before the return, because returning moves the screen into a unique_ptr of the
            // base type and leaves nothing here to ask for its address.
            last[item] = screen.get();
            return screen;
        };
    }
};

// Adds up the state of each button, so that no button on (0) and two left on (2) both show as a
// wrong count.
int checkedCount(const AppDelegate &delegate)
{
    int on = 0;
    for (const SidebarItemInfo &info : SidebarItems::all())
        on += delegate.sidebarButton(info.item)->isChecked() ? 1 : 0;
    return on;
}

} // namespace

// Runs the shell with placeholder screens. ShellFixture::TearDown destroys the delegate before the
// fixture's members go, so m_factory is still there for as long as the delegate may call into it.
class Sidebar : public ShellFixture {
protected:
    // The counting factory has to be in place before start(), or the first screen would not be
    // counted. Unlike launch(), this does not wait for the dashboard's panes, as the Dashboard
    // screen is a placeholder too.
    AppDelegate &launchCounting()
    {
        AppDelegate &delegate = makeDelegate();
        delegate.setContentControllerFactory(m_factory.factory());
        delegate.start();
        waitForWindow(delegate);
        waitForLoad();
        return delegate;
    }
    // click() runs the button's handlers before it returns, so tests can check the result on the
    // next line without turning the event loop.
    void press(AppDelegate &delegate, SidebarItem item) { delegate.sidebarButton(item)->click(); }

    CountingFactory m_factory;
};

TEST_F(Sidebar, ExactlyOneButtonIsOnAfterEveryPressAndEachScreenIsMadeOnce)
{
    AppDelegate &delegate = launchCounting();
    EXPECT_EQ(checkedCount(delegate), 1);
    // The list names each of the nine items at least once, repeats PieChart and Compare back to
    // back for a press on the page already shown, and returns to Dashboard, AnnualChart and
    // LineChart later for a page that was swapped out.
    const SidebarItem presses[] = {SidebarItem::Dashboard,   SidebarItem::PieChart,          SidebarItem::PieChart,
                                   SidebarItem::AnnualChart, SidebarItem::AssetCategories,   SidebarItem::Compare,
                                   SidebarItem::Compare,     SidebarItem::LiabilityCategories, SidebarItem::CategoryTags,
                                   SidebarItem::LineChart,   SidebarItem::CategoryTypes,     SidebarItem::Dashboard,
                                   SidebarItem::AnnualChart, SidebarItem::LineChart};
    for (SidebarItem item : presses) {
        press(delegate, item);
        EXPECT_EQ(checkedCount(delegate), 1);
        EXPECT_TRUE(delegate.sidebarButton(item)->isChecked());
        EXPECT_EQ(delegate.currentView(), delegate.controller(item)->view());
    }
    // LineChart is pressed twice with another page between, yet counts 1: a screen is kept when
    // swapped out. An item dropped from the list of presses would fail here with 0 unless it was
    // made some other way.
    for (const SidebarItemInfo &info : SidebarItems::all())
        EXPECT_EQ(m_factory.made[info.item], 1) << info.tooltip;
    EXPECT_NE(delegate.controller(SidebarItem::AssetCategories), delegate.controller(SidebarItem::LiabilityCategories));
}

TEST_F(Sidebar, AnnualAndComparisonRefreshOnEveryPressOthersOnlyWhenSwappedIn)
{
    AppDelegate &delegate = launchCounting();
    press(delegate, SidebarItem::LineChart);
    press(delegate, SidebarItem::LineChart);
    // Read after the presses, when the factory has made the screen and recorded it.
    CountingScreenController *line = m_factory.last[SidebarItem::LineChart];
    EXPECT_EQ(line->aboutToShowCount(), 1);
    EXPECT_EQ(line->didShowCount(), 1);

    // Three presses give three refreshes but one swap-in: the first press brings the page in and
    // refreshes it, the other two refresh it where it stands.
    for (SidebarItem item : {SidebarItem::AnnualChart, SidebarItem::Compare}) {
        press(delegate, item);
        press(delegate, item);
        press(delegate, item);
        CountingScreenController *screen = m_factory.last[item];
        EXPECT_EQ(screen->aboutToShowCount(), 3);
        EXPECT_EQ(screen->didShowCount(), 3);
        EXPECT_EQ(screen->swapInCount(), 1);
        EXPECT_EQ(delegate.currentView(), screen->view());
    }

    // The dashboard pressed while shown: nothing in the content area changes.
    press(delegate, SidebarItem::Dashboard);
    QWidget *dashboard = delegate.currentView();
    press(delegate, SidebarItem::Dashboard);
    EXPECT_EQ(delegate.currentView(), dashboard);
    EXPECT_TRUE(delegate.sidebarButton(SidebarItem::Dashboard)->isChecked());
}

// Memory readied in idle turns for the next images is freed as a page is swapped in, whose
// images then land on it; the page shown pressed again keeps it for the next one.
TEST_F(Sidebar, APageSwappedInFreesTheMemoryReadiedForItsImages)
{
    AppDelegate &delegate = launchCounting();
    press(delegate, SidebarItem::LineChart);
    // The memory is readied over later turns of the event loop, hence the wait; without it the
    // checks below could pass or fail by timing.
    platform::ImageMemory::prepare(QSize(800, 600));
    ASSERT_TRUE(testsupport::waitUntil([] { return platform::ImageMemory::prepared(); }));
    // LineChart is already the current page, so this press swaps nothing in and the memory has to
    // survive it.
    press(delegate, SidebarItem::LineChart);
    EXPECT_TRUE(platform::ImageMemory::prepared());
    press(delegate, SidebarItem::PieChart);
    EXPECT_FALSE(platform::ImageMemory::prepared());
    // Checked as well as prepared(), so that no preparation is still under way that would bring
    // the memory back after the swap.
    EXPECT_FALSE(platform::ImageMemory::preparing());
}

TEST_F(Sidebar, ContentSitsSeventyTwoPointsFromTheLeftAndFlushElsewhere)
{
    AppDelegate &delegate = launchCounting();
    QWidget *main = delegate.mainView();
    // Measures against the main view's size at the time of the call, so the same check serves
    // after the resize: a main view of 1300 by 900 would need the content at 72, 0 with 1228 by
    // 900.
    auto expectPinned = [&](const char *what) {
        QWidget *view = delegate.currentView();
        EXPECT_EQ(view->parentWidget(), main) << what;
        EXPECT_TRUE(view->isVisible()) << what;
        EXPECT_EQ(view->geometry(), QRect(72, 0, main->width() - 72, main->height())) << what;
        int visibleChildren = 0;
        // children() also lists objects that are no widgets, such as layouts, so the cast filters
        // them. Pages shown earlier may remain as children if hidden. The sidebar must not be a
        // visible child here, or the count would be 2.
        for (QObject *child : main->children())
            if (auto *w = qobject_cast<QWidget *>(child); w && w->isVisible())
                ++visibleChildren;
        EXPECT_EQ(visibleChildren, 1) << what << ": only the current view shows";
    };
    expectPinned("dashboard");
    for (const SidebarItemInfo &info : SidebarItems::all()) {
        press(delegate, info.item);
        expectPinned(info.tooltip);
    }
    delegate.window()->resize(1300, 900);
    // Lets layout work posted by the resize run before the geometry is read.
    QCoreApplication::processEvents();
    expectPinned("after a resize");
    EXPECT_EQ(delegate.nwSidebar()->geometry().left(), 0);
    EXPECT_EQ(delegate.nwSidebar()->width(), 72);
    EXPECT_EQ(delegate.nwSidebar()->height(), main->height());
}

TEST_F(Sidebar, ButtonsCarryTheirImagesAndTooltips)
{
    AppDelegate &delegate = launch();
    for (const SidebarItemInfo &info : SidebarItems::all()) {
        QAbstractButton *button = delegate.sidebarButton(info.item);
        EXPECT_TRUE(button->isCheckable());
        EXPECT_EQ(button->toolTip(), info.tooltipText());
        EXPECT_TRUE(button->shortcut().isEmpty());
    }
    // The loop compares the buttons with the same table that names them, so a wrong text in the
    // table would pass it; these two literals pin the wording itself.
    EXPECT_EQ(delegate.sidebarButton(SidebarItem::LiabilityCategories)->toolTip(), "Liabilities");
    EXPECT_EQ(delegate.sidebarButton(SidebarItem::Compare)->toolTip(), "Compare Net Worth Records");
}

TEST_F(Sidebar, ComparisonIsGivenTheNewestNetWorthOrZero)
{
    m_store->getApplicationData();
    EXPECT_EQ(ContentControllerFactory::currentNetWorthForComparison(), 0.0);
    QLX_NWLogPtr older = m_store->insertNewNWLog();
    older->setYear(2023);
    older->setMonth(12);
    older->setNw(1000.0);
    QLX_NWLogPtr newer = m_store->insertNewNWLog();
    newer->setYear(2024);
    newer->setMonth(2);
    newer->setNw(-250.5);
    // The newest record is found by its place in the sorted array, so the sort comes before the
    // question. February 2024 must beat December 2023 although its month is smaller, and -250.5
    // must come back although 1000 is larger: date decides, and a negative worth is not raised to
    // zero.
    m_store->sortNWArray(m_store->appData()->nwLogArray());
    EXPECT_EQ(ContentControllerFactory::currentNetWorthForComparison(), -250.5);
}

TEST_F(Sidebar, SidebarWithoutNoiseDrawsOnlyItsColour)
{
    NWDashboardSidebarView view;
    view.resize(72, 100);
    view.setNoiseAlpha(0.0);
    const QImage plain = view.grab().toImage();
    EXPECT_EQ(plain.pixelColor(10, 10), QColor(40, 40, 40));
    EXPECT_EQ(plain.pixelColor(60, 90), QColor(40, 40, 40));
    view.setNoiseAlpha(0.06);
    const QImage grainy = view.grab().toImage();
    bool lighter = false;
    // Stops at the first pixel whose red exceeds the plain colour's 40; one is enough to show that
    // the grain is drawn.
    for (int y = 0; y < 100 && !lighter; ++y)
        for (int x = 0; x < 72 && !lighter; ++x)
            lighter = grainy.pixelColor(x, y).red() > 40;
    EXPECT_TRUE(lighter) << "the grain only ever adds light";
}

// The sidebar's grain, laid from a tile made once, shows as the colour filled and the grain
// added over it: at every pixel ratio and place, and again after the colour or grain changes.
TEST(SidebarGrain, ShowsAsTheGrainAddedOverTheColour)
{
    // One view serves all the rounds, so a tile kept from an earlier colour, grain or ratio would
    // show up as a difference.
    NWDashboardSidebarView view;
    view.resize(NWDashboardSidebarView::Width, 300);
    struct Look {
        QColor color;
        double grain;
    };
    // The order matters: second to third changes the colour alone, third to fourth the grain
    // alone, so a tile renewed for just one of the two is caught.
    const Look looks[] = {{QColor(40, 40, 40), 0.06}, {QColor(230, 225, 200), 0.2}, {QColor(40, 40, 40), 0.2},
                          {QColor(40, 40, 40), 0.5},
                          // Under a translucent colour the grain is added as it always was.
                          {QColor(40, 90, 40, 150), 0.06}};
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        for (const Look &look : looks) {
            view.setBackgroundColor(look.color);
            view.setNoiseAlpha(look.grain);
            // The offsets move the view off the canvas's corner, at some ratios to a fraction of a
            // pixel: 7 points at 1.25 are 8.75 pixels.
            for (const QPoint at : {QPoint(0, 0), QPoint(7, 3), QPoint(5, 11)}) {
                SCOPED_TRACE(testing::Message() << look.color.name(QColor::HexArgb).toStdString() << " grain " << look.grain
                                                << " at ratio " << ratio << ", placed at " << at.x() << "," << at.y());
                // Leaves 4 points beyond the view to the right and below, where stray painting
                // would show. Placed at 5,11 the height is 300 + 11 + 4 = 315 points, which at
                // ratio 1.5 is 472.5 and rounds to 473 pixels.
                const QSize size = view.size() + QSize(at.x(), at.y()) + QSize(4, 4);
                const auto canvas = [&] {
                    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(ratio);
                    // A strong backdrop, so that the translucent look has something to let through
                    // and a wrong blend changes the result.
                    image.fill(QColor(200, 30, 30));
                    return image;
                };
                QImage actual = canvas();
                view.render(&actual, at);
                QImage expected = canvas();
                {
                    // The inner scope ends the painter before the image is compared.
                    QPainter painter(&expected);
                    painter.translate(at);
                    painter.setClipRect(view.rect());
                    painter.fillRect(view.rect(), look.color);
                    NoiseTexture::drawNoise(painter, view.rect(), look.grain, NoiseTexture::PlusLighter);
                }
                EXPECT_EQ(imageDifference(actual, expected), "");
            }
        }
    }
}

TEST(DashboardSplit, RecordsKeepTheirWidthAndTheRightSideFollowsTheWindow)
{
    int resized = 0;
    int willLayout = 0;
    DashboardPanes panes;
    panes.recordsTable = new QWidget;
    panes.totalsPanel = new QWidget;
    panes.lineChart = new QWidget;
    // The callbacks capture the counters by reference; the counters are declared before the
    // dashboard and so outlive it.
    panes.totalsResizedSplit = [&] { ++resized; };
    panes.lineChartWillLayout = [&] { ++willLayout; };
    DashboardController dashboard(panes);
    QWidget *view = dashboard.view();
    view->resize(1100, 700);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_EQ(panes.recordsTable->width(), DashboardController::RecordsTableWidth);
    QSplitter *right = dashboard.dashboardContentViewController()->hSplitView();
    EXPECT_EQ(right->sizes().at(0), DashboardContentViewController::InitialDividerPosition);

    view->resize(1500, 800);
    QCoreApplication::processEvents();
    // The literal also pins the constant's value. With a handle of no width, the right side gets
    // the rest exactly: 1500 - 340 = 1160.
    EXPECT_EQ(panes.recordsTable->width(), 340);
    EXPECT_EQ(dashboard.dashboardContentViewController()->view()->width(), 1500 - 340);
    EXPECT_EQ(dashboard.splitView()->handleWidth(), 0);
    EXPECT_GT(willLayout, 0);

    // Earlier layouts may already have called back, so only the increase counts.
    const int before = resized;
    // QSplitter does not emit splitterMoved for setSizes, so the callback has to come from the
    // panel's change of size. The two sizes add up to the view's height of 800.
    right->setSizes({200, 600});
    QCoreApplication::processEvents();
    EXPECT_GT(resized, before) << "moving the divider tells the totals panel";
    EXPECT_EQ(panes.totalsPanel->height(), 200);
}

TEST(EdgeConstraints, PinnedEdgesFollowTheContainerAndFreeOnesKeepTheSize)
{
    QWidget container;
    container.resize(500, 300);
    auto *stretched = new QWidget;
    auto *fixedWidth = new QWidget;
    // No constraint is set on the right edge below, so the width of 72 is kept, while the height
    // of 10 gives way to the container's 300.
    fixedWidth->resize(72, 10);
    // Attribute 1 is the left edge and 2 the right; 3 and 4 pin top and bottom between them. 72.9
    // is cut to 72, leaving 500 - 72 = 428; rounding would give 73 and 427.
    EXPECT_TRUE(EdgeConstraintLayout::addEdgeConstraint(1, &container, stretched, 72.9));
    EXPECT_TRUE(EdgeConstraintLayout::addEdgeConstraint(2, &container, stretched, 0));
    EXPECT_TRUE(EdgeConstraintLayout::addEdgeConstraint(3, &container, stretched, 0));
    EXPECT_TRUE(EdgeConstraintLayout::addEdgeConstraint(4, &container, stretched, 0));
    for (int attribute : {1, 3, 4})
        EdgeConstraintLayout::addEdgeConstraint(attribute, &container, fixedWidth, 0);
    // An attribute outside the four edges is refused, and the geometry below shows that it left
    // the others as they were.
    EXPECT_FALSE(EdgeConstraintLayout::addEdgeConstraint(5, &container, stretched, 0));
    container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));

    EXPECT_EQ(stretched->parentWidget(), &container);
    EXPECT_EQ(stretched->geometry(), QRect(72, 0, 428, 300)) << "the constant is cut to whole points";
    EXPECT_EQ(fixedWidth->geometry(), QRect(0, 0, 72, 300));
    container.resize(800, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(stretched->geometry(), QRect(72, 0, 728, 400));
    EXPECT_EQ(fixedWidth->geometry(), QRect(0, 0, 72, 400));

    // A view taken out of the layout loses its constraints.
    container.layout()->removeWidget(stretched);
    auto *layout = qobject_cast<EdgeConstraintLayout *>(container.layout());
    // removeWidget leaves the widget a child of the container, so the layout itself must forget
    // it; a constraint left behind would take effect if the view were added again.
    EXPECT_FALSE(layout->manages(stretched));
    EXPECT_FALSE(layout->constraint(stretched, EdgeConstraintLayout::Left).has_value());
}

TEST(ReplaceSubview, DoesNothingForTheSameOrAMissingView)
{
    QWidget container;
    // A child from the start, so it shows with the container; b has no parent until a swap adopts
    // it.
    auto *a = new QWidget(&container);
    auto *b = new QWidget;
    container.show();
    // Replacing a view by itself must return early: a plain swap that hides the old view last
    // would leave nothing showing.
    AppDelegate::replaceSubview(&container, a, a);
    EXPECT_TRUE(a->isVisible());
    AppDelegate::replaceSubview(&container, nullptr, b);
    AppDelegate::replaceSubview(nullptr, a, b);
    AppDelegate::replaceSubview(&container, a, nullptr);
    EXPECT_TRUE(a->isVisible());
    // None of the calls with a missing view may have adopted b on the way.
    EXPECT_EQ(b->parentWidget(), nullptr);

    // With both views and the container given, the swap happens at once: b becomes a visible child
    // and a is hidden.
    AppDelegate::replaceSubview(&container, a, b);
    EXPECT_EQ(b->parentWidget(), &container);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
}

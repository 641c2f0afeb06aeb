// A user with thirty months of records opens the pie, annual and comparison pages from the
// sidebar: each draws the newest records (donuts with their slices and labels, a bar per
// year, the two months side by side and the statistics charts), never a placeholder.
// Pictures are left in the test output folder for a reader.
#include "ShellFixture.h"

#include "charts/pie/AnnualViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "charts/pie/CompareViewController.h"
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "platform/IdleTurns.h"
#include "shell/ContentControllerFactory.h"
#include "shell/ContentScreenController.h"
#include "shell/NWDashboardSidebarView.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ZududerGraphHost.h"
#include "StoreWaits.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <utility>

namespace {

class ChartPagesThroughTheWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PlotAnimation::setEnabled(false);
        writeThirtyRecords();
        // The house carries a tag and a type, so that the tag and type donuts have a slice.
        const QLX_CategoryPtr house = m_store->appData()->assetscat().first();
        house->setTags({*m_store->insertNewTag("Home", QString(), "GREEN")->ID()});
        house->setTypeID(*m_store->insertNewType("Property", QString())->ID());
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());

        AppDelegate &delegate = launch();
        m_window = delegate.window();
        m_window->setFrame(QRect(0, 0, 1280, 820), false);
        m_window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window));
    }

    // Whether the host's picture shows something other than its own background at `at`.
    static bool drawsAt(QWidget *host, QPointF at)
    {
        const QImage picture = host->grab().toImage();
        const QColor background = picture.pixelColor(2, 2);
        return picture.pixelColor(at.toPoint()) != background;
    }

    AdaptiveTitleBarWindow *m_window = nullptr;
};

// Only the digits of a shown amount: the shell's tests run in the system's locale.
QString digits(const QString &text)
{
    return QString(text).remove(QRegularExpression("[^0-9]"));
}

} // namespace

TEST_F(ChartPagesThroughTheWindow, PiePageDrawsTheNewestRecordsDonuts)
{
    m_delegate->showPieChartView();
    auto *page = qobject_cast<BigPieChartViewController2 *>(m_delegate->controller(SidebarItem::PieChart)->view());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible() && page->host(PieChartModel::NetWorthPie)->height() > 200; }));
    // September 2025: assets 293500, liabilities 153900.
    EXPECT_EQ(digits(page->model().label(PieChartModel::NetWorthPie, 1)), "293500");

    const struct {
        PieChartModel::Pie pie;
        int slices;
        const char *picture;
    } cases[] = {
        {PieChartModel::NetWorthPie, 3, "piechart-networth.png"},
        {PieChartModel::AssetPie, 1, "piechart-assets.png"},
        {PieChartModel::LiabilityPie, 1, "piechart-liabilities.png"},
        // The tagged house against the rest, the mortgage: both sides, the negative by its size.
        {PieChartModel::SingleTagPie, 2, "piechart-singletag.png"},
        {PieChartModel::TagPie, 1, "piechart-tags.png"},
        {PieChartModel::TypePie, 1, "piechart-types.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        page->mainChartTabView()->setCurrentIndex(c.pie);
        ZududerGraphHost *host = page->host(c.pie);
        ASSERT_TRUE(testsupport::waitUntil([&] { return host->isVisible() && host->height() > 200; }));
        const GraphScene scene = host->scene();
        const QList<PieChart::Slice> slices = scene.slices.value(page->pie(c.pie)->identifier());
        EXPECT_EQ(slices.size(), c.slices);
        EXPECT_FALSE(page->model().label(c.pie, slices.value(0).index).isEmpty()) << "the slices are labelled";
        const std::optional<QPointF> middle =
            page->pie(c.pie)->sliceMiddle(slices.value(0).index, host->graph().drawContext(host->rect()));
        ASSERT_TRUE(middle);
        EXPECT_TRUE(drawsAt(host, host->plotAreaPointToView(*middle, host)));
        m_window->grab().save(testsupport::outputPath(c.picture));
    }
}

TEST_F(ChartPagesThroughTheWindow, AnnualPageDrawsABarPerYear)
{
    m_delegate->showAnnualView();
    auto *page = qobject_cast<AnnualViewController *>(m_delegate->controller(SidebarItem::AnnualChart)->view());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible() && page->hostView()->height() > 200; }));
    const QList<NWAnnualLog> &bars = page->model().visibleDataArray();
    ASSERT_GE(bars.size(), 3); // 2023 to 2025
    EXPECT_EQ(bars.first().year, 2023);
    const GraphScene scene = page->hostView()->scene();
    const QList<QRectF> rects = scene.barRects.value(AnnualChartModel::BarPlotIdentifier);
    ASSERT_GE(rects.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(rects[i].height(), 10) << "year " << bars[i].year;
        EXPECT_TRUE(drawsAt(page->hostView(), rects[i].center())) << "year " << bars[i].year;
    }
    EXPECT_FALSE(scene.textsOf("y").isEmpty());
    m_window->grab().save(testsupport::outputPath("annual-page.png"));
}

TEST_F(ChartPagesThroughTheWindow, ComparisonPageShowsTwoMonthsAndTheStatistics)
{
    m_delegate->showCompareView();
    auto *page = qobject_cast<CompareViewController *>(m_delegate->controller(SidebarItem::Compare)->view());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible(); }));
    EXPECT_DOUBLE_EQ(page->myCurrentNW(), 293500 - 153900);
    // The page opens on this month and the one before, which have no records here; the user
    // picks September 2024 and September 2025 in the period lists.
    auto click = [](QListWidget *list, const QString &text) {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    };
    click(page->yearTableView(1), "2024");
    click(page->monthTableView(1), "Sep");
    click(page->yearTableView(2), "2025");
    click(page->monthTableView(2), "Sep");
    // a_1, l_1, nw_1, a_2, l_2, nw_2: both months' figures.
    const QStringList expected{"275500", "164700", "110800", "293500", "153900", "139600"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(digits(page->summaryField(i)->text()), expected[i]) << "summary field " << i;
    m_window->grab().save(testsupport::outputPath("compare-summary.png"));

    page->tabView()->setCurrentIndex(1);
    EXPECT_EQ(page->assetsTableView()->model()->rowCount(), 1);
    EXPECT_EQ(page->liabilitiesTableView()->model()->rowCount(), 1);
    m_window->grab().save(testsupport::outputPath("compare-detailed.png"));

    page->tabView()->setCurrentIndex(2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->chartHost(0)->isVisible(); }));
    QCoreApplication::processEvents();
    for (int chart = 0; chart < CompareViewController::ChartCount; ++chart) {
        GraphHostView *host = page->chartHost(chart);
        const QList<QRectF> rects = host->scene().barRects.value(page->chartPlot(chart)->identifier());
        ASSERT_FALSE(rects.isEmpty()) << "chart " << chart;
        // The user's own bar comes first.
        EXPECT_TRUE(drawsAt(host, rects.first().center())) << "chart " << chart;
    }
    m_window->grab().save(testsupport::outputPath("compare-statistics.png"));
}

// The comparison page is made, with all three tabs and its texts, in idle turns once the
// archive is in: the first press of its sidebar button shows a page that is ready, with the
// newest records' months and the same texts it would have filled at that showing.
TEST_F(ChartPagesThroughTheWindow, ComparisonPageIsReadyBeforeItsFirstVisit)
{
    ASSERT_TRUE(testsupport::waitUntil([&]() -> bool {
        ContentScreenController *screen = m_delegate->controller(SidebarItem::Compare);
        auto *page = screen ? qobject_cast<CompareViewController *>(screen->view()) : nullptr;
        return page && page->findChildren<GraphHostView *>().size() == CompareViewController::ChartCount
            && page->layout()->geometry().isValid();
    }));
    platform::IdleTurns::finishAll();
    auto *page = qobject_cast<CompareViewController *>(m_delegate->controller(SidebarItem::Compare)->view());
    // Made in its place and hidden: the dashboard is still what the window shows.
    QWidget *dashboard = m_delegate->controller(SidebarItem::Dashboard)->view();
    EXPECT_EQ(page->parentWidget(), m_delegate->mainView());
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(dashboard->isVisible());
    EXPECT_EQ(page->findChildren<QTableView *>().size(), 2);
    // Laid out in the place of the page shown when it was made (the test's window has been
    // resized since: the visit lays it out again).
    EXPECT_EQ(page->geometry().topLeft(), dashboard->geometry().topLeft());
    EXPECT_EQ(page->tabView()->size(), page->size() - QSize(16, 16));
    QStringList ahead;
    for (int i = 0; i < 12; ++i)
        ahead << page->summaryField(i)->text();
    // The two newest months, September and August 2025 (the last record is September 2025).
    EXPECT_EQ(digits(ahead[5]), "139600");
    for (const QString &text : ahead)
        EXPECT_FALSE(text.isEmpty());

    m_delegate->sidebarButton(SidebarItem::Compare)->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isVisible(); }));
    EXPECT_FALSE(dashboard->isVisible());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(page->summaryField(i)->text(), ahead[i]) << "summary field " << i;
    EXPECT_EQ(page->geometry(), dashboard->geometry());
    EXPECT_EQ(page->tabView()->size(), page->size() - QSize(16, 16));
    m_window->grab().save(testsupport::outputPath("compare-first-visit.png"));
}

// The comparison's controller as the shell's factory makes it, with the user's press of the
// sidebar button coming between two of the turns that make the page ahead.
class PressedBetweenTurns : public ContentScreenController {
public:
    PressedBetweenTurns(std::unique_ptr<ContentScreenController> made, std::function<void()> press)
        : m_made(std::move(made)), m_press(std::move(press))
    {
    }
    QWidget *view() override { return m_made->view(); }
    void aboutToShow() override { m_made->aboutToShow(); }
    void didShow(bool swappedIn) override { m_made->didShow(swappedIn); }
    bool makeNextPartAhead() override
    {
        const bool more = m_made->makeNextPartAhead();
        if (const std::function<void()> press = std::exchange(m_press, {})) {
            press();
            m_pressedWhileMaking = true;
        }
        return more;
    }
    std::unique_ptr<ContentScreenController> m_made;
    std::function<void()> m_press;
    bool m_pressedWhileMaking = false;
};

class ComparisonMadeAhead : public ShellFixture {};

// A press of the button while the page is being made ahead: the page shows at once, whole,
// in the place pages take, and the turns that follow leave it shown. The making starts with
// the archive's arrival, before or after the dashboard's first frame as the machine goes (a
// dashboard still to come is then not built: see the launch's tests).
TEST_F(ComparisonMadeAhead, APressBetweenItsTurnsShowsThePageAndLeavesItShown)
{
    writeThirtyRecords();
    AppDelegate &delegate = makeDelegate();
    PressedBetweenTurns *compare = nullptr;
    delegate.setContentControllerFactory([&](SidebarItem item) -> std::unique_ptr<ContentScreenController> {
        std::unique_ptr<ContentScreenController> made = ContentControllerFactory::create(item);
        if (item != SidebarItem::Compare)
            return made;
        auto wrapped = std::make_unique<PressedBetweenTurns>(std::move(made), [&delegate] {
            delegate.sidebarButton(SidebarItem::Compare)->click();
        });
        compare = wrapped.get();
        return wrapped;
    });
    delegate.start();
    waitForWindow(delegate);
    waitForLoad();
    ASSERT_TRUE(testsupport::waitUntil([&] { return compare && compare->m_pressedWhileMaking; }, 20000));
    waitForDashboard(delegate);
    platform::IdleTurns::finishAll();
    QCoreApplication::processEvents();

    auto *page = qobject_cast<CompareViewController *>(compare->view());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(delegate.currentView(), page);
    EXPECT_TRUE(delegate.sidebarButton(SidebarItem::Compare)->isChecked());
    if (ContentScreenController *dashboard = delegate.controller(SidebarItem::Dashboard))
        EXPECT_FALSE(dashboard->view()->isVisible());
    EXPECT_EQ(page->parentWidget(), delegate.mainView());
    // Every tab made, the summary filled and laid out where pages show: past the sidebar,
    // flush with the other three sides.
    EXPECT_EQ(page->findChildren<QTableView *>().size(), 2);
    EXPECT_EQ(page->findChildren<GraphHostView *>().size(), CompareViewController::ChartCount);
    EXPECT_EQ(digits(page->summaryField(5)->text()), "139600");
    const QRect place(QPoint(NWDashboardSidebarView::Width, 0),
                      delegate.mainView()->size() - QSize(NWDashboardSidebarView::Width, 0));
    EXPECT_EQ(page->geometry(), place);
    EXPECT_EQ(page->tabView()->size(), page->size() - QSize(16, 16));
}

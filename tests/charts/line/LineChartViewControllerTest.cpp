#include "ChartFixture.h"

#include "charts/line/LineChartColors.h"
#include "charts/line/GoalMarkPlot.h"
#include "charts/line/LineChartViewController.h"
#include "charts/line/LnChartMenuViewController.h"
#include "TestSupport.h"
#include "plot/GraphHostView.h"
#include "plot/ScatterPlot.h"
#include "records/NWEntryViewController.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NWDetailRecordInfo.h"
#include "widgets/PopoverController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two charts alive at once, as in the application: the page on screen and a second one
// in a hidden pane, over fixture F with its trend of 4 months.
class LineChartViewControllerTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        addFixtureF();
        prefs().setValue("nwShowTrend", true);
        window.resize(1000, 640);
        auto *layout = new QHBoxLayout(&window);
        shown = new LineChartViewController(*m_store, m_clock);
        hidden = new LineChartViewController(*m_store, m_clock);
        layout->addWidget(shown);
        layout->addWidget(hidden);
        hidden->hide();
        window.show();
        QCoreApplication::processEvents();
        m_store->appData(); // loaded
        platform::NotificationCenter::defaultCenter().post("dataReFetched");
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        for (LineChartViewController *c : {shown, hidden})
            for (PopoverController *p : {c->pointAnnotationPopover(), c->editNWRecordPopover(), c->menuPopover()})
                if (p)
                    p->forceClosePopover();
        LineChartViewController::setTagFilterFactory(nullptr);
        ChartFixture::TearDown();
    }

    NSPLotPointAnnotationController *clickPoint(LineChartViewController *chart, int index)
    {
        const NWChartLog &p = chart->model().dataArray()[index];
        GraphHostView *host = chart->hostView();
        const QPointF at = host->viewPointOfPlotPoint(LineChartModel::xOf(p), p.nw);
        QTest::mouseClick(host, Qt::LeftButton, {}, at.toPoint());
        PopoverController *popover = chart->pointAnnotationPopover();
        return popover ? qobject_cast<NSPLotPointAnnotationController *>(popover->contentView()) : nullptr;
    }

    QWidget window;
    LineChartViewController *shown = nullptr;
    LineChartViewController *hidden = nullptr;
};

} // namespace

TEST_F(LineChartViewControllerTest, BothChartsLoadTheSeriesWithItsTrend)
{
    // The chart the window does not show is made as it shows, before it paints.
    EXPECT_TRUE(hidden->model().dataArray().isEmpty());
    hidden->show();
    for (LineChartViewController *chart : {shown, hidden}) {
        EXPECT_EQ(chart->model().dataArray().size(), 21);
        EXPECT_EQ(chart->hostView()->graph().title(), "NetWorth History");
    }
    const GraphScene scene = shown->hostView()->scene();
    EXPECT_FALSE(scene.textsOf("x").isEmpty());
    EXPECT_FALSE(scene.textsOf("y").isEmpty());
    EXPECT_EQ(scene.points.value("NETWORTH").size(), 21);
}

TEST_F(LineChartViewControllerTest, ATrendPointShowsItsAmountInYellowWithoutInfoButton)
{
    NSPLotPointAnnotationController *content = clickPoint(shown, 17);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->amountCtl()->text(), "$165,450 ");
    EXPECT_EQ(content->amountCtl()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.96f, 0.72f, 0.08f, 1.0f));
    EXPECT_EQ(content->monthCtl()->text(), "Nov 2024");
    EXPECT_FALSE(content->infoABoutButton());
    EXPECT_EQ(shown->selectedIndex(), 17);
    EXPECT_TRUE(shown->pointAnnotationPopover()->shown());

    // A click on empty plot area closes it and clears the highlight.
    QTest::mouseClick(shown->hostView(), Qt::LeftButton, {},
                      shown->hostView()->plotAreaRect().topLeft().toPoint() + QPoint(120, 10));
    EXPECT_FALSE(shown->pointAnnotationPopover());
    EXPECT_EQ(shown->selectedIndex(), -1);
}

TEST_F(LineChartViewControllerTest, TheInfoButtonOpensTheEditorInTheVisibleChartOnly)
{
    NSPLotPointAnnotationController *content = clickPoint(shown, 3); // September 2023
    ASSERT_TRUE(content);
    ASSERT_TRUE(content->infoABoutButton());
    EXPECT_EQ(content->amountCtl()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.28f, 0.66f, 0.99f, 1.0f));
    QTest::mouseClick(content->infoABoutButton(), Qt::LeftButton);

    ASSERT_TRUE(shown->editNWRecordPopover());
    EXPECT_TRUE(shown->editNWRecordPopover()->shown());
    // The editor points at the clicked point, not at a button of the chart.
    const NWChartLog &september = shown->model().dataArray()[3];
    const QPointF point = shown->hostView()->viewPointOfPlotPoint(LineChartModel::xOf(september), september.nw);
    const QRectF anchor = shown->editNWRecordPopover()->anchorRectInView();
    EXPECT_LE(QLineF(anchor.center(), shown->hostView()->mapTo(shown, point)).length(), 2.0)
        << anchor.center().x() << "," << anchor.center().y();
    auto *editor = qobject_cast<NWEntryViewController *>(shown->editNWRecordPopover()->contentView());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->nwLogRecord());
    EXPECT_EQ(editor->nwLogRecord()->year(), 2023);
    EXPECT_EQ(editor->nwLogRecord()->month(), 9);
    EXPECT_FALSE(hidden->editNWRecordPopover());
    EXPECT_FALSE(shown->pointAnnotationPopover()); // the value popover closed

    // A second request toggles the editor off; a month without a record opens nothing.
    platform::NotificationCenter::defaultCenter().post("NW_SHOW_DETAILS", QVariant::fromValue(NWDetailRecordInfo{2023, 9}));
    EXPECT_FALSE(shown->editNWRecordPopover() && shown->editNWRecordPopover()->shown());
    platform::NotificationCenter::defaultCenter().post("NW_SHOW_DETAILS", QVariant::fromValue(NWDetailRecordInfo{1990, 1}));
    EXPECT_FALSE(shown->editNWRecordPopover() && shown->editNWRecordPopover()->shown());
}

TEST_F(LineChartViewControllerTest, APointOfTheTagSumShowsItsValueInTheLinesOrange)
{
    prefs().setValue("LnChartType", int(LineChartModel::Tags));
    platform::NotificationCenter::defaultCenter().post("LineChartSettingsChange");
    QCoreApplication::processEvents();
    NSPLotPointAnnotationController *content = clickPoint(shown, 3);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->amountCtl()->palette().color(QPalette::WindowText), LineChartColors::tagLine());
}

TEST_F(LineChartViewControllerTest, TheMenusShareOneSlot)
{
    int tagMenus = 0;
    LineChartViewController::setTagFilterFactory([&] {
        ++tagMenus;
        return new QLabel("tags");
    });
    shown->chartMenuHandler();
    ASSERT_TRUE(shown->menuPopover());
    EXPECT_TRUE(qobject_cast<LnChartMenuViewController *>(shown->menuPopover()->contentView()));
    shown->tagMenuButtonClick(); // only closes the settings
    EXPECT_FALSE(shown->menuPopover());
    EXPECT_EQ(tagMenus, 0);
    shown->tagMenuButtonClick();
    ASSERT_TRUE(shown->menuPopover());
    EXPECT_EQ(tagMenus, 1);
    shown->chartMenuHandler(); // closes the tag filter, opens nothing
    EXPECT_FALSE(shown->menuPopover());
    shown->chartMenuHandler();
    shown->chartMenuHandler(); // a second press closes
    EXPECT_FALSE(shown->menuPopover());
}

TEST_F(LineChartViewControllerTest, SettingsRedrawBothCharts)
{
    prefs().setValue("LnChartType", 1);
    platform::NotificationCenter::defaultCenter().post("LineChartSettingsChange");
    for (LineChartViewController *chart : {shown, hidden}) {
        EXPECT_EQ(chart->hostView()->graph().title(), "Assets/Liabilities History");
        EXPECT_TRUE(chart->hostView()->graph().plotWithIdentifier("NETWORTH")->isHidden());
        EXPECT_FALSE(chart->hostView()->graph().plotWithIdentifier("ASSETS")->isHidden());
    }
    prefs().setValue("nwLineWidth", 1);
    platform::NotificationCenter::defaultCenter().post("LineWidth");
    EXPECT_EQ(static_cast<ScatterPlot *>(shown->hostView()->graph().plotWithIdentifier("ASSETS"))->dataLineStyle().width, 2.0);
    prefs().setValue("LnChartType", 0);
    platform::NotificationCenter::defaultCenter().post("LineChartSettingsChange");
    EXPECT_EQ(static_cast<ScatterPlot *>(shown->hostView()->graph().plotWithIdentifier("NETWORTH"))->dataLineStyle().width, 2.0);

    prefs().setValue("nwShowArea", false);
    platform::NotificationCenter::defaultCenter().post("AreaChart");
    EXPECT_TRUE(static_cast<ScatterPlot *>(hidden->hostView()->graph().plotWithIdentifier("NETWORTH"))->areaFill().isNone());
}

TEST_F(LineChartViewControllerTest, TheWindowControlIsStoredAndAppliedAndAPanStaysInside)
{
    shown->timeScaleChanged(LineChartModel::Last12Months);
    EXPECT_EQ(prefs().integerValue("dateRange"), 2);
    const PlotRange visible = shown->hostView()->graph().plotSpace().xRange();
    EXPECT_NEAR(visible.length, 12.36, 1e-9);
    GraphHostView *host = shown->hostView();
    QTest::mousePress(host, Qt::LeftButton, {}, QPoint(500, 300));
    for (int x = 520; x <= 1000; x += 40) { // a long drag to the right: back in time
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 300), host->mapToGlobal(QPointF(x, 300)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(host, &move);
    }
    QTest::mouseRelease(host, Qt::LeftButton, {}, QPoint(1000, 300));
    const PlotRange after = shown->hostView()->graph().plotSpace().xRange();
    EXPECT_LT(after.location, visible.location);
    EXPECT_GE(after.location, 2023 * 12 + 6 - 1.0); // not before the first month, less one step
}

// A goal change, made in the chart's menu, redraws the chart no more than any other setting
// change does (one reload, not one for the setting and another for the data) and shows the
// new amount.
TEST_F(LineChartViewControllerTest, AGoalChangeReloadsOnceAndShowsTheNewGoal)
{
    prefs().setValue("NWGoalTypeKey", 1);
    prefs().setValue("nwGoalAmount", 500000.0);
    QTest::mouseClick(shown->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(shown->menuPopover());
    auto *menu = qobject_cast<LnChartMenuViewController *>(shown->menuPopover()->contentView());
    ASSERT_TRUE(menu);
    // A check box takes a click on its box.
    auto tick = [](QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
    QSignalSpy redraws(&shown->hostView()->graph(), &Graph::needsDisplay);
    // One reload, for a setting that is no goal.
    tick(menu->stackedChartCtl());
    tick(menu->stackedChartCtl());
    const qsizetype perSetting = redraws.count() / 2;
    ASSERT_GT(perSetting, 0);

    redraws.clear();
    tick(menu->nwGoal());
    ASSERT_TRUE(menu->nwGoal()->isChecked());
    EXPECT_GT(redraws.count(), 0);
    EXPECT_LE(redraws.count(), perSetting);

    // A new amount typed and entered, then the menu closed.
    redraws.clear();
    QLineEdit *amount = menu->nwGoalAmount();
    amount->setFocus(Qt::MouseFocusReason);
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("250000"));
    QTest::keyClick(amount, Qt::Key_Return);
    QTest::mouseClick(shown->menuButton(), Qt::LeftButton);
    EXPECT_FALSE(shown->menuPopover() && shown->menuPopover()->shown());
    EXPECT_GT(redraws.count(), 0);
    EXPECT_LE(redraws.count(), perSetting);
    const Plot *goal = shown->hostView()->graph().plotWithIdentifier(LineChartModel::GoalPlot);
    ASSERT_NE(goal, nullptr);
    EXPECT_FALSE(goal->isHidden());
    ASSERT_GT(goal->recordCount(), 0);
    EXPECT_EQ(goal->yAt(0), 250000.0);
    const auto *mark = dynamic_cast<const GoalMarkPlot *>(shown->hostView()->graph().plotWithIdentifier(QStringLiteral("GOAL MARK")));
    ASSERT_NE(mark, nullptr);
    const double top = shown->hostView()->graph().plotSpace().yRange().maxLimit();
    EXPECT_GE(top, 250000.0);
    EXPECT_FALSE(mark->marks(top));

    // A goal far above the figures: the range stays theirs, and the top edge names the goal.
    QTest::mouseClick(shown->menuButton(), Qt::LeftButton);
    menu = qobject_cast<LnChartMenuViewController *>(shown->menuPopover()->contentView());
    ASSERT_TRUE(menu);
    amount = menu->nwGoalAmount();
    amount->setFocus(Qt::MouseFocusReason);
    amount->selectAll();
    QTest::keyClicks(amount, QStringLiteral("2500000"));
    QTest::keyClick(amount, Qt::Key_Return);
    QTest::mouseClick(shown->menuButton(), Qt::LeftButton);
    EXPECT_EQ(goal->yAt(0), std::nullopt);
    const double dataTop = shown->hostView()->graph().plotSpace().yRange().maxLimit();
    EXPECT_LT(dataTop, 500000.0);
    EXPECT_TRUE(mark->marks(dataTop));
    EXPECT_EQ(mark->text(), "Goal $2,500,000");

    // Printed on Letter the mark reads whole; on small paper, upright or turned, its arrow
    // stays in the plot and the goal reads whole or with a unit, never cut.
    GraphHostView *host = shown->hostView();
    const double mm = 72.0 / 25.4;
    const struct {
        const char *name;
        QSizeF printable;
    } papers[] = {{"letter-landscape", QSizeF(772, 372)},
                  {"a5-35mm", QSizeF(148 - 70, 210 - 70) * mm},
                  {"a5-40mm", QSizeF(148 - 80, 210 - 80) * mm},
                  {"a5-landscape-40mm", QSizeF(210 - 80, 148 - 80) * mm},
                  {"card-100x150-25mm", QSizeF(100 - 50, 150 - 50) * mm},
                  {"card-100x150-landscape-25mm", QSizeF(150 - 50, 100 - 50) * mm}};
    for (const auto &paper : papers) {
        SCOPED_TRACE(paper.name);
        host->setPrintRect(QRectF(QPointF(), paper.printable));
        const PlotDrawContext context = host->graph().drawContext(QRectF(QPointF(), paper.printable));
        const FittedFigure::Shown text = mark->shownText(context.area);
        const QRectF box = mark->textRect(context.area);
        // The arrow, left of the text by its own width and a gap.
        EXPECT_GE(box.left() - 7 * 1.5 - 2, 0) << text.text.toStdString();
        EXPECT_LE(box.right(), context.area.width());
        // Only a plot narrower than the shortest form at the smallest size shows just "…".
        if (context.area.width() >= 60) {
            EXPECT_FALSE(text.text.contains(QChar(0x2026))) << text.text.toStdString();
            EXPECT_TRUE(text.text.contains(QStringLiteral("2,500,000")) || text.text.contains(QStringLiteral("2.5")))
                << text.text.toStdString() << " in " << context.area.width();
        }
        if (QLatin1String(paper.name) == QLatin1String("letter-landscape"))
            EXPECT_EQ(text.text, "Goal $2,500,000");
        host->imageOfLayer().save(testsupport::outputPath(QStringLiteral("printed-goal-mark-%1.png").arg(QLatin1String(paper.name))));
    }
    host->setPrintRect(std::nullopt);
}

namespace {

class LineChartFirstRecords : public ChartFixture {
protected:
    void TearDown() override
    {
        PlotAnimation::setEnabled(false);
        ChartFixture::TearDown();
    }
};

Plot *plotNamed(LineChartViewController &chart, const QString &id)
{
    for (Plot *plot : chart.hostView()->graph().allPlots())
        if (plot->identifier() == id)
            return plot;
    return nullptr;
}

} // namespace

// The first records reaching a chart made while it had none (the archive read after the
// dashboard was made) fade in from nothing, as a new chart's plots do, rather than joining
// partway the fade begun over the empty chart; their opacity only rises, to full.
TEST_F(LineChartFirstRecords, FadeInFromNothingOnceAndSteadily)
{
    PlotAnimation::setEnabled(true);
    QWidget window;
    window.resize(900, 600);
    auto *layout = new QHBoxLayout(&window);
    auto *chart = new LineChartViewController(*m_store, m_clock);
    layout->addWidget(chart);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::NotificationCenter::defaultCenter().post("dataReFetched");
    Plot *netWorth = plotNamed(*chart, LineChartModel::NetWorthPlot);
    ASSERT_NE(netWorth, nullptr);
    // Some of the empty chart's fade has run (however much, the records' fade must be steady).
    ASSERT_TRUE(testsupport::waitUntil([&] { return netWorth->opacity() > 0.0; }, 20000));

    addRecords(24);
    platform::NotificationCenter::defaultCenter().post("dataReFetched");
    ASSERT_EQ(plotNamed(*chart, LineChartModel::NetWorthPlot), netWorth);
    EXPECT_EQ(netWorth->opacity(), 0.0);
    double last = 0.0;
    bool steady = true;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        steady = steady && netWorth->opacity() >= last;
        last = netWorth->opacity();
        return last == 1.0;
    }, 30000));
    EXPECT_TRUE(steady) << "the plot's opacity went back during the fade";
}

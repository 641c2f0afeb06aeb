// The printable net-worth summary as its opener uses it: made over the store with the line
// chart's settings in the preferences, given its figures and pictures, printed with its own
// button.
#include "ReportsFixture.h"

#include "plot/Graph.h"
#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "plot/ScatterPlot.h"
#include "reports/NWPrintViewController.h"
#include "widgets/ImageStateButton.h"

#include <QLabel>
#include <QToolButton>

namespace {
// shownPlots() reports in this order, so expected lists must follow it too.
const QStringList PlotIDs{"NETWORTH", "GOAL", "ASSETS", "LIABILITIES"};

QStringList texts(const QList<Axis::Label> &labels)
{
    QStringList list;
    for (const Axis::Label &label : labels)
        list << label.text;
    return list;
}
} // namespace

// Builds the summary view over a small archive and reads the result back from its graph, labels
// and buttons. Preferences have to be set before make(), because the view is created there and the
// tests check it straight away.
class NWSummaryView : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        // The switch is shared by the whole process: off here so that plots are at their final
        // state when read, and on again in TearDown for the tests that follow.
        PlotAnimation::setEnabled(false);
    }
    void TearDown() override
    {
        // The view was built over the fixture's store and notification center, so it is destroyed
        // before the base class tears down.
        m_view.reset();
        PlotAnimation::setEnabled(true);
        ReportsFixture::TearDown();
    }

    // Installs `records` (newest first) with asset "C" and liability "L", then makes the view.
    NWPrintViewController &make(QList<QLX_NWLogPtr> records = {})
    {
        // Cash and the loan share type T1, so a history of that type nets one against the other.
        QLX_ModelPtr model = querytest::emptyArchive();
        model->assetscat() << querytest::category("C", "Cash", {}, QStringLiteral("T1"));
        model->liabilitycat() << querytest::category("L", "Loan", {}, QStringLiteral("T1"));
        model->types() << querytest::type("T1", "Bank");
        model->nwLogArray() = std::move(records);
        install(model);
        // The new view is built before the assignment destroys the previous one. A reference from
        // an earlier make() is dangling afterwards, so loops take a fresh one on each pass.
        m_view = std::make_unique<NWPrintViewController>(*m_store, m_center);
        m_view->resize(720, 760);
        return *m_view;
    }

    // Callers use the result unchecked, so the id must be one the graph has.
    Plot *plot(const QString &id) const { return m_view->hostView()->graph().plotWithIdentifier(id); }
    QStringList shownPlots() const
    {
        QStringList shown;
        for (const QString &id : PlotIDs)
            if (!plot(id)->isHidden())
                shown << id;
        return shown;
    }
    Axis &xAxis() const { return m_view->hostView()->graph().xAxis(); }
    Axis &yAxis() const { return m_view->hostView()->graph().yAxis(); }

    std::unique_ptr<NWPrintViewController> m_view;
};

TEST_F(NWSummaryView, WithNoRecordsThePlotsAreEmptyAndNothingIsLabelled)
{
    // Having no records is a valid state: the plots exist but hold no points, and the view can
    // still be rendered.
    NWPrintViewController &view = make();
    EXPECT_TRUE(view.dataArray().isEmpty());
    for (const QString &id : PlotIDs)
        EXPECT_EQ(plot(id)->recordCount(), 0) << id.toStdString();
    EXPECT_TRUE(xAxis().axisLabels.isEmpty());
    EXPECT_TRUE(yAxis().axisLabels.isEmpty());
    EXPECT_TRUE(yAxis().majorTickLocations.isEmpty());
    EXPECT_EQ(view.hostView()->graph().title(), "NetWorth History");
    EXPECT_FALSE(view.hostView()->grab().isNull());
}

TEST_F(NWSummaryView, NetWorthHistoryIsDrawnOldestFirstWithItsAxes)
{
    // Twenty months from January 2015, the last at 10,368.
    NWPrintViewController &view = make(months(2015, 1, 20, [](int i) { return i == 19 ? 10368.0 : 500.0 * i; }));
    // The records go in newest first and dataArray() turns them round, so its first entry is
    // January 2015.
    ASSERT_EQ(view.dataArray().size(), 20);
    EXPECT_EQ(view.dataArray().first().year, 2015);
    EXPECT_EQ(view.dataArray().first().month, 1);
    EXPECT_EQ(shownPlots(), (QStringList{"NETWORTH", "GOAL"}));
    const Plot *netWorth = plot("NETWORTH");
    ASSERT_EQ(netWorth->recordCount(), 20);
    // The x value is year * 12 + month, which puts neighbouring months 1 apart across a year's
    // end: December 2015 is 24192, January 2016 is 24193.
    EXPECT_EQ(netWorth->xAt(0), 2015 * 12 + 1.0);
    EXPECT_EQ(netWorth->yAt(19), 10368.0);
    EXPECT_FALSE(plot("GOAL")->yAt(0).has_value()) << "no goal line unless it is wanted";
    EXPECT_FALSE(plot("ASSETS")->yAt(0).has_value());
    EXPECT_EQ(plot("NETWORTH")->opacity(), 1.0);

    // The years where they change, the months on even-indexed points (17 to 31 points).
    EXPECT_EQ(texts(xAxis().axisLabels),
              (QStringList{"2015", "Mar", "May", "Jul", "Sep", "Nov", "2016", "Mar", "May", "Jul"}));
    // 10,368: a third is 3,456, the step 3,000; labels up to 1.1 x the highest.
    EXPECT_EQ(texts(yAxis().axisLabels), (QStringList{"$3,000", "$6,000", "$9,000"}));
    const PlotSpace &space = view.hostView()->graph().plotSpace();
    // A PlotRange is a start and a length. This one starts at -360 and is 12801.6 long, so it ends
    // at 12441.6, which is 1.2 x 10368; the 300 is a tenth of the step.
    EXPECT_EQ(space.yRange(), (PlotRange{1.2 * -300, 1.2 * (10368 + 300)}));
    // Twenty points span 19 months, so the length is one less than the count.
    EXPECT_EQ(space.xRange(), (PlotRange{2015 * 12 + 1.0, 19.0}));
    ASSERT_TRUE(space.globalXRange().has_value());
    EXPECT_EQ(*space.globalXRange(), (PlotRange{2015 * 12 + 1.0, 19.0}.expandedByFactor(1.03)));
}

TEST_F(NWSummaryView, EachKindDrawsItsSeriesUnderItsTitle)
{
    struct Case {
        int lineChartKind;
        QString title;
        QStringList shown;
        QString plot;
        double firstValue;
    };
    // Cash holds 100 + i, the loan 40 each month.
    const Case cases[] = {
        {1, "Assets/Liabilities History", {"ASSETS", "LIABILITIES"}, "LIABILITIES", 40},
        {2, "Asset Category History - C", {"ASSETS"}, "ASSETS", 100},
        {3, "Liability Category History - L", {"LIABILITIES"}, "LIABILITIES", 40},
        {5, "Type History - T1", {"LIABILITIES"}, "LIABILITIES", 100 - 40},
        {4, "NetWorth History", {"NETWORTH", "GOAL"}, "NETWORTH", 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lineChartKind);
        // All the category and type keys are set on every pass, so the title shows which of them
        // the kind picks.
        m_preferences->setValue("LnChartType", c.lineChartKind);
        m_preferences->setValue("LnChartAssetCategory", "C");
        m_preferences->setValue("LnChartLiabilityCategory", "L");
        m_preferences->setValue("LnChartTypeCatKey", "T1");
        QList<QLX_NWLogPtr> records;
        // Prepending gives the newest-first order that make() expects, with January 2016 last.
        for (int i = 0; i < 3; ++i)
            records.prepend(querytest::record(2016, 1 + i, {{"C", 100.0 + i}}, {{"L", 40.0}}));
        NWPrintViewController &view = make(records);
        EXPECT_EQ(view.hostView()->graph().title(), c.title);
        EXPECT_EQ(shownPlots(), c.shown);
        ASSERT_EQ(plot(c.plot)->recordCount(), 3);
        EXPECT_EQ(plot(c.plot)->yAt(0), c.firstValue);
        EXPECT_EQ(view.ShowAssets(), c.lineChartKind == 1);
    }
}

TEST_F(NWSummaryView, PercentChangesAreOfTheEarlierAmountAndNoneFromBelowOne)
{
    // With both settings on, the points' nw holds percentages in place of amounts.
    m_preferences->setValue("LnDisplayChanges", true);
    m_preferences->setValue("LnDisplayPercent", true);
    // 0, then 0.5, then 10, then 5: no percentage from 0 or from 0.5, then a fall of 50 %.
    const double values[] = {0, 0.5, 10, 5};
    NWPrintViewController &view = make(months(2016, 1, 4, [&](int i) { return values[i]; }));
    QList<double> percent;
    for (const NWChartLog &point : view.dataArray())
        percent << point.nw;
    // The first point has no predecessor; the next two start from 0 and 0.5, below the smallest
    // base of 1; the last is (5 - 10) / 10.
    EXPECT_EQ(percent, (QList<double>{0, 0, 0, -50}));
    // The change in money is kept even where no percentage can be given: 10 - 0.5.
    EXPECT_EQ(view.changesNWArray()[2].valueNW, 9.5);
    // A fall to 50 % below: the step is 10, the labels are percentages in parentheses.
    EXPECT_EQ(texts(yAxis().axisLabels), (QStringList{"(10.0%)", "(20.0%)", "(30.0%)", "(40.0%)", "(50.0%)"}));
}

TEST_F(NWSummaryView, GoalLineLiftsTheAxisAboveTheHistory)
{
    // The history stays near 5,000, so without the goal the step would be 1,000; the labels below
    // can come only from the goal.
    m_preferences->setValue("nwShowGoal", true);
    m_preferences->setValue("NWGoalTypeKey", 1);
    m_preferences->setValue("nwGoalAmount", 20000.0);
    m_preferences->setValue("nwLineWidth", 1);
    m_preferences->setValue("nwShowArea", false);
    NWPrintViewController &view = make(months(2016, 1, 3, [](int i) { return 5000.0 + i; }));
    EXPECT_TRUE(view.ShowNWGoal());
    EXPECT_EQ(view.goalAmount(), 20000.0);
    EXPECT_EQ(plot("GOAL")->yAt(2), 20000.0);
    // The highest value becomes 1.05 x the goal, 21,000: a step of 7,000.
    EXPECT_EQ(texts(yAxis().axisLabels), (QStringList{"$7,000", "$14,000", "$21,000"}));
    EXPECT_EQ(view.lineWidth(), 2.0);
    auto *netWorth = static_cast<ScatterPlot *>(plot("NETWORTH"));
    EXPECT_EQ(netWorth->dataLineStyle().width, 2.0);
    EXPECT_EQ(netWorth->areaFill().kind, Fill::Kind::None);
}

TEST_F(NWSummaryView, FiguresPicturesAndCloseReachTheirFields)
{
    NWPrintViewController &view = make();
    // The order is net worth, month, year, change, percentage, assets, liabilities. All are
    // ready-made texts, shown as given.
    view.setNW("$10,368", "June", "2016", "$1,234", "13.5%", "$12,000", "$1,632");
    EXPECT_EQ(view.nwCtl()->text(), "$10,368");
    EXPECT_EQ(view.monthCtl()->text(), "June");
    EXPECT_EQ(view.yearCtl()->text(), "2016");
    EXPECT_EQ(view.nwChangeCtl()->text(), "$1,234");
    EXPECT_EQ(view.assetsCtl()->text(), "$12,000");
    EXPECT_EQ(view.liabilitiesCtl()->text(), "$1,632");
    // Makes sure the loop below has labels to look at; over an empty list it would pass without
    // checking anything.
    EXPECT_TRUE(view.findChildren<QLabel *>(QString(), Qt::FindChildrenRecursively).size() > 0);
    for (QLabel *label : view.findChildren<QLabel *>())
        EXPECT_NE(label->text(), "13.5%") << "the percentage is shown nowhere";

    EXPECT_TRUE(view.goalCtl()->isHidden());
    // The goal's field and its caption stay hidden until a difference is set, and appear together.
    view.setGoalDiff("$5,000 to go");
    EXPECT_FALSE(view.goalCtl()->isHidden());
    EXPECT_FALSE(view.goalLblCtl()->isHidden());
    EXPECT_EQ(view.goalCtl()->text(), "$5,000 to go");
    view.setYearStartDiff("$800");
    view.setYoYDiff("$2,400");
    EXPECT_EQ(view.changeYCtl()->text(), "$800");
    EXPECT_EQ(view.changeYoYCtl()->text(), "$2,400");

    QImage pie(400, 300, QImage::Format_ARGB32);
    pie.fill(Qt::blue);
    // The null second image leaves the line chart's label without a pixmap, while the pie is
    // fitted to its own label's width.
    view.setPieChartImage(pie, QImage());
    EXPECT_FALSE(view.pieChartNWImageView()->pixmap().isNull());
    EXPECT_LE(view.pieChartNWImageView()->pixmap().width(), view.pieChartNWImageView()->width());
    EXPECT_TRUE(view.lineChartImageView()->pixmap().isNull());

    int closes = 0;
    QObject observer;
    m_center.addObserver(&observer, "nwPrintClose", [&](const platform::Notification &) { ++closes; });
    view.closeButton()->click();
    EXPECT_EQ(closes, 1);
    // The callback holds a reference to the local counter and the center outlives this test body,
    // so the observer is removed before both locals go.
    m_center.removeObserver(&observer);
}

TEST_F(NWSummaryView, SnapshotOfAViewHasItsSizeAndNothingComesOfNoView)
{
    NWPrintViewController &view = make(months(2016, 1, 3, [](int i) { return 100.0 * (i + 1); }));
    // The caller owns the returned label, hence the unique_ptr.
    std::unique_ptr<QLabel> snapshot(NWPrintViewController::getPrintViewForLayerBackedView(view.hostView()));
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->geometry(), view.hostView()->rect());
    EXPECT_EQ(snapshot->pixmap().size(), view.hostView()->size());
    EXPECT_EQ(NWPrintViewController::getPrintViewForLayerBackedView(nullptr), nullptr);
    QWidget empty;
    // A width of 0 leaves no picture to take, so the answer is the same as for no view.
    empty.resize(0, 10);
    EXPECT_EQ(NWPrintViewController::getPrintViewForLayerBackedView(&empty), nullptr);
}

TEST_F(NWSummaryView, PrintButtonPrintsTheChartOnOnePageInTheOrientationLeftSet)
{
    NWPrintViewController &view = make(months(2016, 1, 6, [](int i) { return 1000.0 * (i + 1); }));
    // The settings are shared, and the button prints in whatever orientation they hold; margins
    // and pagination it sets itself.
    PrintSettings::shared().setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(view.lockButton()->toolTip(), "Print now");
    // click() runs the connected slot before it returns, so the PDF can be read on the next line.
    view.lockButton()->click();
    EXPECT_EQ(pdfInfo(pdfPath(), "Pages"), "1");
    const PrintSettings &settings = PrintSettings::shared();
    EXPECT_EQ(settings.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(settings.topMargin(), 50);
    EXPECT_EQ(settings.bottomMargin(), 30);
    EXPECT_EQ(settings.leftMargin(), 0);
    EXPECT_EQ(settings.rightMargin(), 20);
    EXPECT_FALSE(settings.horizontallyCentered());
    EXPECT_EQ(settings.verticalPagination(), PrintSettings::Pagination::Fit);
    ASSERT_TRUE(view.hostView()->printRect().has_value());
    // Letter landscape is 792 x 612 points; less 0 + 20 at the sides and 50 + 30 above and below,
    // 772 x 532 remain.
    EXPECT_EQ(*view.hostView()->printRect(), QRectF(0, 0, 792 - 20, 612 - 80));
}

// On the real screen: a new user's line chart is drawn on the user's own figures with the
// far goal named at its top, and in the dark look the month badges, the totals captions,
// the line chart's title and axis labels, the donuts' labels and the lock's password field
// keep the project's contrast rule.
#include "PopoverOnScreen.h"
#include "ReadingInEveryLookOnScreen.h"
#include "StoreWaits.h"

#include "charts/line/GoalMarkPlot.h"
#include "charts/line/LineChartViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "plot/GraphHostView.h"
#include "shell/AboutWindowController.h"
#include "shell/AppDelegate.h"
#include "shell/ContentScreenController.h"
#include "shell/DashboardController.h"
#include "StoreRecords.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/WindowAppearance.h"
#include "widgets/ZududerGraphHost.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>

namespace {

// Fixture for the tests that read texts off the real screen. They set the palette on the
// QApplication, which outlives a single test, so a dark palette left behind would reach whatever
// runs next in the same process.
class ReadingInEveryLookOnScreen : public ChartOnScreen {
protected:
    void TearDown() override
    {
        ChartOnScreen::TearDown();
        // Put back even after a test that never went dark or that stopped at a failed assert,
        // because TearDown still runs then.
        QApplication::setPalette(WindowAppearance::lightPalette());
    }
};

} // namespace

// Three months of about $1,600 under the goal a first start sets ($2,500,000, shown): the
// figures span more than half of the plot's height, not its bottom edge, and the goal's
// amount stands at the top of the plot, readable.
TEST_F(ReadingInEveryLookOnScreen, ANewUsersFewFiguresFillThePlotUnderAFarGoal)
{
    m_store->getApplicationData();
    m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
    const QLX_CategoryPtr cash = m_store->insertNewAssetCategory(QStringLiteral("Cash"), QString());
    const double values[] = {1580, 1610, 1655};
    // Gives 1580 for 2024-1, 1610 for 2024-2 and 1655 for 2024-3, each record with one value and
    // an empty second list.
    for (int i = 0; i < 3; ++i) {
        auto log = std::make_shared<QLX_CategoryLog>();
        log->setCategoryID(cash->ID());
        log->setValue(values[i]);
        testsupport::addMonthlyRecord(*m_store, 2024, 1 + i, {log}, {});
    }
    // The goal is kept in two places, the store's data and the preferences, so the same amount
    // goes into both.
    m_store->appData()->setNetWorthGoal(2500000.0);
    m_preferences->setValue(QStringLiteral("nwShowGoal"), true);
    m_preferences->setValue(QStringLiteral("NWGoalTypeKey"), 1);
    m_preferences->setValue(QStringLiteral("nwGoalAmount"), 2500000.0);
    // Saved to the end before the start; an answer other than an empty text stops the test here.
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    ASSERT_NE(startWith(QString()), nullptr);
    m_delegate->showChartView();
    LineChartViewController *line = ReadingInEveryLook::lineChartPage(*m_delegate);
    ASSERT_NE(line, nullptr);
    // The points and texts read below depend on the host's size, so the scene is taken only once
    // the page is laid out.
    ASSERT_TRUE(testsupport::waitUntil([&] { return line->isVisible() && line->hostView()->height() > 100; }));
    QCoreApplication::processEvents();

    const GraphScene scene = line->hostView()->scene();
    const QList<std::optional<QPointF>> points = scene.points.value(LineChartModel::NetWorthPlot);
    // Guards the indexing below, which reads points 0 to 2.
    ASSERT_GE(points.size(), 3);
    // The three months, wherever the trend's points follow them.
    double lowest = scene.plotArea.bottom();
    // y grows downwards, so bottom minus y is a point's height above the plot's lower edge. With
    // the bottom at 400 and points at 180, 170 and 150, the heights are 220, 230 and 250 and 220
    // is kept; a plot 380 high asks for at least 190. On a scale from zero to the goal, 1,655
    // would reach under 0.07 % of the height.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(points[i]);
        lowest = std::min(lowest, scene.plotArea.bottom() - points[i]->y());
    }
    EXPECT_GE(lowest, scene.plotArea.height() / 2) << "the figures stand " << lowest << " of "
                                                      << scene.plotArea.height() << " above the bottom";
    for (const QString &label : scene.textsOf(QStringLiteral("y")))
        EXPECT_FALSE(label.contains(QStringLiteral("800,000"))) << label.toStdString();

    // Null when the graph has no such plot or one of another type; the assert below covers both.
    const auto *mark = dynamic_cast<const GoalMarkPlot *>(line->hostView()->graph().plotWithIdentifier(QStringLiteral("GOAL MARK")));
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->marks(scene.yRange.maxLimit()));
    EXPECT_EQ(mark->text(), QStringLiteral("Goal $2,500,000"));
    // The mark's rectangle is relative to the plot area, so it is first shifted into the host view
    // and then, below, mapped into the window whose picture is read.
    const QRectF text = mark->textRect(scene.plotArea.size()).translated(scene.plotArea.topLeft());
    ReadingInEveryLook::expectReadable(
        window(), {{QRect(line->hostView()->mapTo(window(), text.toAlignedRect().topLeft()), text.toAlignedRect().size()),
                    QStringLiteral("goal mark")}},
        "new-user-line-chart");
}

// The dark look chosen in the settings, over a household of fourteen records.
TEST_F(ReadingInEveryLookOnScreen, TheDarkLooksChartsBadgesAndLockFieldStandOut)
{
    // Preference and palette are both set before the start, so the window is built in the dark
    // look.
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), 2);
    QApplication::setPalette(WindowAppearance::darkPalette());
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-tagged.json")), nullptr);
    // Without this check a start that changed the palette would have the light look measured under
    // dark names.
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    QCoreApplication::processEvents();
    ReadingInEveryLook::expectDashboardAndLineChartReadable(*m_delegate, window(), QStringLiteral("dark"));

    // About's link on the sheet.
    m_delegate->infoABoutButtonHandler();
    AboutWindowController *about = m_delegate->aboutSheet();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return about->isVisible(); }));
    QCoreApplication::processEvents();
    QLabel *link = about->harrowfenHyperlink();
    const QImage sheet = ContrastProbe::settledPicture(about);
    sheet.save(testsupport::outputPath(QStringLiteral("dark-about.png")));
    // The picture is of the sheet, not the main window, so the link is mapped to the sheet's
    // coordinates.
    const ContrastProbe::Reading reading = ContrastProbe::read(
        sheet, {QRect(link->mapTo(about, QPoint(0, 0)), link->size()), QStringLiteral("about link")});
    EXPECT_GE(reading.difference(), ContrastProbe::MinimumDifference)
        << "link L* " << reading.text << " on L* " << reading.background;
    about->closeButtonPress();

    // The pie page's donuts.
    m_delegate->showPieChartView();
    auto *pies = qobject_cast<BigPieChartViewController2 *>(m_delegate->controller(SidebarItem::PieChart)->view());
    ASSERT_NE(pies, nullptr);
    for (int pie = 0; pie < PieChartModel::PieCount; ++pie) {
        SCOPED_TRACE(pie);
        // A tab widget shows only its current page, so the wait below needs this switch first. The
        // same number picks tab and host, so the tabs must follow the order of PieChartModel::Pie.
        pies->mainChartTabView()->setCurrentIndex(pie);
        ZududerGraphHost *host = pies->host(PieChartModel::Pie(pie));
        ASSERT_TRUE(testsupport::waitUntil([&] { return host->isVisible() && host->height() > 100; }));
        QCoreApplication::processEvents();
        QList<ContrastProbe::TextArea> labels;
        const GraphScene scene = host->scene();
        for (const GraphScene::Text &text : scene.texts)
            if (text.owner != QLatin1String("title")) {
                // A text with a shape is bounded by that shape, others by their plain rectangle.
                // Rounding goes outwards: 10.4 to 20.2 becomes 10 to 21, so no edge of a letter is
                // cut off.
                const QRect rect = (text.shape.isEmpty() ? text.rect : text.shape.boundingRect()).toAlignedRect();
                labels.append({QRect(host->mapTo(window(), rect.topLeft()), rect.size()),
                               QStringLiteral("pie label \"%1\"").arg(text.text)});
            }
        // An empty list would leave nothing to hold to the rule.
        ASSERT_FALSE(labels.isEmpty());
        ReadingInEveryLook::expectReadable(window(), labels, QStringLiteral("dark-pie%1-reading").arg(pie).toLatin1().constData());
    }
}

TEST_F(ReadingInEveryLookOnScreen, TheDarkLocksPasswordFieldAndPlaceholderStandOut)
{
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), 2);
    QApplication::setPalette(WindowAppearance::darkPalette());
    // Stored before the start, because the lock is read on the window as it first comes up.
    storePassword(QStringLiteral("s3cret"));
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    ReadingInEveryLook::expectLockFieldReadable(*m_delegate, window(), QStringLiteral("dark"));
}

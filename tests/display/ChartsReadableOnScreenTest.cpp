// The dashboard's charts and the pie page on the real screen, over the households of the
// chart fixture table, in the light and the dark appearance: what the screen shows is what
// each chart renders, and every text of a chart lies inside its view, over no other text.
#include "ChartFixtureTable.h"
#include "PopoverOnScreen.h"
#include "SceneTextChecks.h"

#include "charts/pie/BigPieChartViewController2.h"
#include "plot/GraphHostView.h"
#include "shell/AppDelegate.h"
#include "shell/ContentScreenController.h"
#include "shell/DashboardController.h"
#include "shell/TotalsBarChart.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/WindowAppearance.h"
#include "widgets/ZududerGraphHost.h"
#include "StoreWaits.h"

#include <QApplication>
#include <QTabWidget>

namespace {

// Runs one test for each listed pair of household and appearance. The store and the preferences
// are filled and saved before the application starts, then the dashboard's bars and donut and each
// tab of the pie page are taken in turn. For each chart the texts of its scene are checked first,
// then the screen is compared with the rendering, and a picture of the window is saved under a
// name made from the case.
struct Case {
    const char *fixture;
    bool dark;
};

class ChartsReadableOnScreen : public ChartOnScreen, public ::testing::WithParamInterface<Case> {
protected:
    // The palette belongs to the whole process, so a dark case would pass it on to the next test.
    // It is set back after the base class has finished its own teardown.
    void TearDown() override
    {
        ChartOnScreen::TearDown();
        QApplication::setPalette(WindowAppearance::lightPalette());
    }

    // Both checks compare a list of offending texts with an empty one, so a failure prints the
    // texts themselves, and the trace names the chart. The view's own rectangle is the limit, in
    // the coordinates of the scene.
    void checkTexts(GraphHostView *host, const QString &what)
    {
        SCOPED_TRACE(what.toStdString());
        const GraphScene scene = host->scene();
        EXPECT_EQ(scenechecks::overlaps(scene.texts), QStringList());
        EXPECT_EQ(scenechecks::outside(scene.texts, host->rect()), QStringList());
    }

    // Keeps the pictures of different cases apart: the dark case of long-names gives
    // "onscreen-long-names-dark-donut" for the donut.
    QString name(const QString &what) const
    {
        return QStringLiteral("onscreen-%1-%2-%3")
            .arg(QString::fromLatin1(GetParam().fixture), GetParam().dark ? "dark" : "light", what);
    }
};

} // namespace

TEST_P(ChartsReadableOnScreen, DashboardAndPiePageShowWhatTheyRenderWithTheirLabelsInside)
{
    const Case c = GetParam();
    for (const ChartFixtureTable::Fixture &fixture : ChartFixtureTable::all())
        if (QLatin1String(fixture.name) == QLatin1String(c.fixture))
            fixture.fill(*m_store, *m_preferences);
    // The preference is stored as 2 for dark and 1 for light. It is set together with the palette
    // before the start, so the first frame already has the appearance under test.
    m_preferences->setValue(QStringLiteral("SelectedAppearance"), c.dark ? 2 : 1);
    QApplication::setPalette(c.dark ? WindowAppearance::darkPalette() : WindowAppearance::lightPalette());
    // Waits for the save to end and expects no error text, so that the start below does not run
    // alongside an unfinished write.
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    ASSERT_NE(startWith(QString()), nullptr);

    auto *dashboard = dynamic_cast<DashboardController *>(m_delegate->controller(SidebarItem::Dashboard));
    ASSERT_NE(dashboard, nullptr);
    auto *totals = dashboard->view()->findChild<TotalsViewController *>();
    ASSERT_NE(totals, nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return totals->barChart()->isVisible(); }));
    QCoreApplication::processEvents();
    checkTexts(totals->barChart(), "bars");
    checkTexts(totals->hostView(), "donut");
    // The temporary byte array lives until the end of the full statement, so the pointer stays
    // valid throughout the call.
    expectWidgetOnScreenAsRendered(totals->barChart(), name("bars").toLatin1().constData());
    expectWidgetOnScreenAsRendered(totals->hostView(), name("donut").toLatin1().constData());
    window()->grab().save(testsupport::outputPath(name("dashboard") + QStringLiteral(".png")));

    m_delegate->showPieChartView();
    auto *pies = qobject_cast<BigPieChartViewController2 *>(m_delegate->controller(SidebarItem::PieChart)->view());
    ASSERT_NE(pies, nullptr);
    for (int pie = 0; pie < PieChartModel::PieCount; ++pie) {
        pies->mainChartTabView()->setCurrentIndex(pie);
        ZududerGraphHost *host = pies->host(PieChartModel::Pie(pie));
        // A tab's page gets its real size only around the time it is shown. Waiting for more than
        // 100 pixels of height keeps the label checks from judging a chart not yet laid out.
        ASSERT_TRUE(testsupport::waitUntil([&] { return host->isVisible() && host->height() > 100; }));
        QCoreApplication::processEvents();
        checkTexts(host, QStringLiteral("pie %1").arg(pie));
        // The page as a whole: a donut's host is clear and shows the tab's ground through it.
        expectWidgetOnScreenAsRendered(pies, name(QStringLiteral("pie%1").arg(pie)).toLatin1().constData());
        window()->grab().save(testsupport::outputPath(name(QStringLiteral("pie%1").arg(pie)) + QStringLiteral(".png")));
    }
}

// Three households run in both appearances and all-negative in the dark one only, which makes
// seven cases.
INSTANTIATE_TEST_SUITE_P(Households, ChartsReadableOnScreen,
                         ::testing::Values(Case{"crossing-zero", false}, Case{"crossing-zero", true},
                                           Case{"150-categories", false}, Case{"150-categories", true},
                                           Case{"long-names", false}, Case{"long-names", true},
                                           Case{"all-negative", true}),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "150-categories" in the dark becomes "150_categories_dark". The
                             // cast to unsigned char is needed because isalnum is undefined for
                             // negative values.
                             std::string n = std::string(info.param.fixture) + (info.param.dark ? "_dark" : "_light");
                             for (char &ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// Every chart of the window, over households whose figures stress them (see
// ChartFixtureTable), at the default window size and at a small one: no two texts cover
// each other, every text lies inside the view that shows it, and the value axes carry
// between two and eight labels. Pictures of each page are left in the test output folder.
#include "ChartFixtureTable.h"
#include "SceneTextChecks.h"
#include "ShellFixture.h"

#include "charts/line/LineChartViewController.h"
#include "charts/pie/AnnualViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "charts/pie/CompareViewController.h"
#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "shell/ContentScreenController.h"
#include "shell/DashboardController.h"
#include "shell/NWSettingsViewController.h"
#include "shell/TotalsBarChart.h"
#include "shell/TotalsTitleField.h"
#include "shell/TotalsViewController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/SegmentedControl.h"
#include "widgets/WindowAppearance.h"
#include "widgets/ZududerGraphHost.h"
#include "StoreWaits.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace {

class ChartsReadableThroughTheWindow : public ShellFixture,
                                       public ::testing::WithParamInterface<ChartFixtureTable::Fixture> {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PlotAnimation::setEnabled(false);
        GetParam().fill(*m_store, *m_preferences);
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    }

    // The texts of one chart; `valueAxis` when its y axis carries amounts.
    void checkHost(GraphHostView *host, const QString &what, bool valueAxis)
    {
        SCOPED_TRACE(what.toStdString());
        ASSERT_TRUE(host);
        ASSERT_TRUE(testsupport::waitUntil([&] { return host->isVisible() && host->height() > 20; }));
        const GraphScene scene = host->scene();
        EXPECT_EQ(scenechecks::overlaps(scene.texts), QStringList());
        EXPECT_EQ(scenechecks::outside(scene.texts, host->rect()), QStringList());
        if (valueAxis) {
            const qsizetype labels = scene.textsOf(QStringLiteral("y")).size();
            EXPECT_GE(labels, 2) << scene.textsOf(QStringLiteral("y")).join(" | ").toStdString();
            EXPECT_LE(labels, 8) << scene.textsOf(QStringLiteral("y")).join(" | ").toStdString();
        }
        ++m_checked;
    }

    void picture(const QString &page, QSize size)
    {
        QCoreApplication::processEvents();
        m_window->grab().save(testsupport::outputPath(QStringLiteral("readable-%1-%2-%3x%4.png")
                                                          .arg(QString::fromLatin1(GetParam().name), page)
                                                          .arg(size.width())
                                                          .arg(size.height())));
    }

    template <class Page>
    Page *page(SidebarItem item)
    {
        auto *shown = qobject_cast<Page *>(m_delegate->controller(item)->view());
        if (shown)
            testsupport::waitUntil([&] { return shown->isVisible(); });
        return shown;
    }

    AdaptiveTitleBarWindow *m_window = nullptr;
    int m_checked = 0;
};

} // namespace

TEST_P(ChartsReadableThroughTheWindow, EveryChartIsReadableAtBothSizes)
{
    AppDelegate &delegate = launch();
    m_window = delegate.window();
    for (const QSize size : {QSize(1280, 860), QSize(980, 620)}) {
        SCOPED_TRACE(size.width());
        m_window->setFrame(QRect(QPoint(0, 0), size), false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));

        delegate.showDashboardView();
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        ASSERT_NE(dashboard, nullptr);
        auto *totals = dashboard->view()->findChild<TotalsViewController *>();
        ASSERT_NE(totals, nullptr);
        QCoreApplication::processEvents();
        checkHost(totals->barChart(), "four-year bars", true);
        checkHost(totals->hostView(), "donut", false);
        checkHost(dashboard->view()->findChild<LineChartViewController *>()->hostView(), "dashboard line chart", true);
        picture(QStringLiteral("dashboard"), size);

        delegate.showPieChartView();
        auto *pies = page<BigPieChartViewController2>(SidebarItem::PieChart);
        ASSERT_NE(pies, nullptr);
        for (int pie = 0; pie < PieChartModel::PieCount; ++pie) {
            pies->mainChartTabView()->setCurrentIndex(pie);
            QCoreApplication::processEvents();
            checkHost(pies->host(PieChartModel::Pie(pie)), QStringLiteral("pie tab %1").arg(pie), false);
            picture(QStringLiteral("pie%1").arg(pie), size);
        }

        delegate.showAnnualView();
        auto *annual = page<AnnualViewController>(SidebarItem::AnnualChart);
        ASSERT_NE(annual, nullptr);
        checkHost(annual->hostView(), "annual chart", true);
        picture(QStringLiteral("annual"), size);

        delegate.showChartView();
        auto *line = page<LineChartViewController>(SidebarItem::LineChart);
        ASSERT_NE(line, nullptr);
        checkHost(line->hostView(), "line chart", true);
        picture(QStringLiteral("linechart"), size);

        delegate.showCompareView();
        auto *compare = page<CompareViewController>(SidebarItem::Compare);
        ASSERT_NE(compare, nullptr);
        compare->tabView()->setCurrentIndex(2);
        for (int chart = 0; chart < CompareViewController::ChartCount; ++chart)
            checkHost(compare->chartHost(chart), QStringLiteral("statistics chart %1").arg(chart), true);
        picture(QStringLiteral("statistics"), size);
    }
    EXPECT_EQ(m_checked, 2 * (3 + 6 + 1 + 1 + CompareViewController::ChartCount));
}

INSTANTIATE_TEST_SUITE_P(Households, ChartsReadableThroughTheWindow, ::testing::ValuesIn(ChartFixtureTable::all()),
                         [](const ::testing::TestParamInfo<ChartFixtureTable::Fixture> &info) {
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });


namespace {

// The lightness of a text's strongest pixel (the one furthest from the ground), against
// the ground's: positive for light text on a darker ground. Thin antialiased glyphs never
// reach their full colour, but their strongest pixels lean clearly its way.
int textContrast(const QImage &picture, const QRect &rect, const QColor &ground)
{
    int strongest = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(picture.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(picture.width() - 1, rect.right()); ++x) {
            const int d = picture.pixelColor(x, y).lightness() - ground.lightness();
            if (std::abs(d) > std::abs(strongest))
                strongest = d;
        }
    return strongest;
}

class AppearanceThroughTheWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PlotAnimation::setEnabled(false);
        QApplication::setPalette(WindowAppearance::lightPalette());
        writeThirtyRecords();
    }
    void TearDown() override
    {
        QApplication::setPalette(WindowAppearance::lightPalette());
        ShellFixture::TearDown();
    }
};

} // namespace

TEST_F(AppearanceThroughTheWindow, SwitchingToDarkRecoloursTheChartsOnViewInTheNextFrame)
{
    AppDelegate &delegate = launch();
    AdaptiveTitleBarWindow *window = delegate.window();
    window->setFrame(QRect(0, 0, 1280, 860), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The statistics page is made once, in light, then the dashboard is on view.
    delegate.showCompareView();
    auto *compare = qobject_cast<CompareViewController *>(delegate.controller(SidebarItem::Compare)->view());
    ASSERT_NE(compare, nullptr);
    compare->tabView()->setCurrentIndex(2);
    delegate.showDashboardView();
    auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
    auto *line = dashboard->view()->findChild<LineChartViewController *>();
    ASSERT_TRUE(testsupport::waitUntil([&] { return line->isVisible() && line->height() > 100; }));
    const QColor lightLabels = line->hostView()->graph().yAxis().labelTextStyle.color;
    auto firstYLabel = [](const GraphScene &scene) {
        return *std::find_if(scene.texts.begin(), scene.texts.end(), [](const GraphScene::Text &t) { return t.owner == "y"; });
    };
    {
        const GraphScene scene = line->hostView()->scene();
        ASSERT_FALSE(scene.textsOf("y").isEmpty());
        const QImage picture = line->hostView()->grab().toImage();
        const QRect label = firstYLabel(scene).rect.toRect();
        EXPECT_LT(textContrast(picture, label, picture.pixelColor(label.topLeft() - QPoint(2, 2))), -60)
            << "dark labels in the light appearance";
    }

    delegate.titleBarButton(AppDelegate::TitleBarButton::Settings)->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.settingsPopover() && delegate.settingsPopover()->shown(); }));
    auto *form = qobject_cast<NWSettingsViewController *>(delegate.settingsPopover()->contentView());
    ASSERT_NE(form, nullptr);
    form->appearanceSegment()->segmentButton(2)->click();
    ASSERT_TRUE(WindowAppearance::isDark(QApplication::palette()));
    QCoreApplication::processEvents(); // the next frame

    const Axis &y = line->hostView()->graph().yAxis();
    EXPECT_NE(y.labelTextStyle.color, lightLabels);
    EXPECT_GT(y.labelTextStyle.color.lightnessF(), 0.5);
    const GraphScene scene = line->hostView()->scene();
    ASSERT_FALSE(scene.textsOf("y").isEmpty());
    const QImage picture = line->hostView()->grab().toImage();
    const QRect label = firstYLabel(scene).rect.toRect();
    EXPECT_GT(textContrast(picture, label, picture.pixelColor(label.topLeft() - QPoint(2, 2))), 60)
        << "light labels in the dark appearance, in the frame after the switch";
    window->grab().save(testsupport::outputPath("appearance-dark-dashboard.png"));

    delegate.showCompareView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return compare->chartHost(0)->isVisible(); }));
    QCoreApplication::processEvents();
    for (int chart = 0; chart < CompareViewController::ChartCount; ++chart) {
        GraphHostView *host = compare->chartHost(chart);
        const QColor title = host->graph().titleTextStyle.color;
        EXPECT_GT(title.lightnessF(), 0.5) << "chart " << chart << ": light text on the dark page";
        const GraphScene statistics = host->scene();
        const QImage shot = host->grab().toImage();
        const QRect titleRect = statistics.titleRect.toRect();
        const QColor behind = shot.pixelColor(titleRect.topLeft() - QPoint(2, 0));
        EXPECT_GT(textContrast(shot, titleRect, behind), 60) << "chart " << chart;
    }
    window->grab().save(testsupport::outputPath("appearance-dark-statistics.png"));
    delegate.settingsPopover()->forceClosePopover();
}

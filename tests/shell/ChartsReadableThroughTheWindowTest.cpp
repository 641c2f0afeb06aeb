// Every chart of the window, over households whose figures stress them (see
// ChartFixtureTable), at the default window size and at a small one, light and dark: no
// two texts cover each other, every text lies inside the view that shows it, the value
// axes carry between two and eight labels, a chart whose values go below zero labels $0
// and each side its values reach, every pie label shown holds its slice's amount and share
// whole (only a name is shortened), and every point drawn lies inside its plot area.
// Pictures of each page are left in the test output folder.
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
#include "shell/TotalsBarChartModel.h"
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
    void TearDown() override
    {
        QApplication::setPalette(WindowAppearance::lightPalette());
        ShellFixture::TearDown();
    }

    // A pie's labels as drawn: each is its slice's label whole, with only its name cut
    // short ("…" after a beginning of the name), or its name alone (whole or cut short), the
    // figures untouched; never figures that name no slice.
    static void checkPieLabels(const Graph &graph, const GraphScene &scene)
    {
        for (const Plot *plot : graph.constPlots()) {
            const auto *pie = dynamic_cast<const PieChart *>(plot);
            if (!pie || pie->isHidden())
                continue;
            // Each label as given, and with its figures in each of their shorter forms.
            QList<PieLabelText> given;
            for (const PieChart::Slice &slice : pie->slices()) {
                const PieLabelText label = pie->labelText(slice.index);
                given << label;
                const QString name = label.text.mid(label.nameStart, label.nameLength);
                for (const auto &[lead, tail] : label.shorterFigures)
                    given << PieLabelText::named(lead, name, tail);
            }
            for (const QString &shown : scene.textsOf(pie->identifier())) {
                const bool whole = std::any_of(given.begin(), given.end(), [&](const PieLabelText &label) {
                    const QString name = label.text.mid(label.nameStart, label.nameLength);
                    if (shown == label.text || (label.nameLength > 0 && shown == name))
                        return true;
                    if (label.nameLength > 0 && shown.size() > 1 && shown.endsWith(QChar(0x2026))
                        && name.startsWith(shown.chopped(1)))
                        return true;
                    const QString lead = label.text.left(label.nameStart);
                    const QString tail = label.text.mid(label.nameStart + label.nameLength);
                    if (!shown.startsWith(lead) || !shown.endsWith(tail) || shown.size() < lead.size() + tail.size() + 2)
                        return false;
                    const QString middle = shown.mid(lead.size(), shown.size() - lead.size() - tail.size());
                    return middle.endsWith(QChar(0x2026)) && name.startsWith(middle.chopped(1)) && middle.size() > 1;
                });
                EXPECT_TRUE(whole) << "pie label cut in its figures: " << shown.toStdString();
            }
        }
    }

    // A value axis over values below zero labels $0 and each side of it the values reach.
    static void checkSignedAxis(const Graph &graph, const GraphScene &scene)
    {
        double low = 0, high = 0;
        for (const Plot *plot : graph.constPlots()) {
            if (plot->isHidden() || dynamic_cast<const PieChart *>(plot))
                continue;
            for (int i = 0; i < plot->recordCount(); ++i)
                if (const std::optional<double> y = plot->yAt(i)) {
                    low = std::min(low, *y);
                    high = std::max(high, *y);
                }
        }
        if (low >= 0)
            return;
        const QStringList labels = scene.textsOf(QStringLiteral("y"));
        const QString described = labels.join(QStringLiteral(" | "));
        EXPECT_TRUE(labels.contains(QStringLiteral("$0"))) << described.toStdString();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QString &l) { return l.startsWith('('); }))
            << "no label below zero: " << described.toStdString();
        if (high > 0)
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                    [](const QString &l) { return l.startsWith('$') && l != QStringLiteral("$0"); }))
                << "no label above zero: " << described.toStdString();
    }

    // Every point of a line drawn lies inside the plot area.
    static void checkPointsInside(const Graph &graph, const GraphScene &scene)
    {
        const QRectF area = scene.plotArea.adjusted(-0.5, -0.5, 0.5, 0.5);
        for (auto it = scene.points.begin(); it != scene.points.end(); ++it) {
            const Plot *plot = graph.plotWithIdentifier(it.key());
            if (!plot || plot->isHidden())
                continue;
            for (const std::optional<QPointF> &point : it.value()) {
                if (!point || point->x() < area.left() || point->x() > area.right())
                    continue; // scrolled out of the window of months shown
                EXPECT_TRUE(area.contains(*point)) << it.key().toStdString() << " point at " << point->x() << ", "
                                                   << point->y() << " outside the plot area's " << area.top()
                                                   << " to " << area.bottom();
            }
        }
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
        checkPieLabels(host->graph(), scene);
        checkPointsInside(host->graph(), scene);
        if (valueAxis)
            checkSignedAxis(host->graph(), scene);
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
        m_window->grab().save(testsupport::outputPath(QStringLiteral("readable-%1-%2-%3x%4%5.png")
                                                          .arg(QString::fromLatin1(GetParam().name), page)
                                                          .arg(size.width())
                                                          .arg(size.height())
                                                          .arg(m_dark ? QStringLiteral("-dark") : QString())));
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
    bool m_dark = false;
};

} // namespace

TEST_P(ChartsReadableThroughTheWindow, EveryChartIsReadableAtBothSizes)
{
    AppDelegate &delegate = launch();
    m_window = delegate.window();
    for (const bool dark : {false, true})
    for (const QSize size : {QSize(1280, 860), QSize(980, 620)}) {
        SCOPED_TRACE(std::to_string(size.width()) + (dark ? " dark" : " light"));
        m_dark = dark;
        QApplication::setPalette(dark ? WindowAppearance::darkPalette() : WindowAppearance::lightPalette());
        m_window->setFrame(QRect(QPoint(0, 0), size), false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));

        delegate.showDashboardView();
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        ASSERT_NE(dashboard, nullptr);
        auto *totals = dashboard->view()->findChild<TotalsViewController *>();
        ASSERT_NE(totals, nullptr);
        QCoreApplication::processEvents();
        checkHost(totals->barChart(), "four-year bars", true);
        // However many categories, the stacked bars keep to layers that can be told apart.
        EXPECT_LE(totals->barChart()->graph().constPlots().size(), TotalsBarChartModel::MaximumCategoryLayers + 1);
        checkHost(totals->hostView(), "donut", false);
        {
            // The donut labels the slices it draws, crowded ones moved aside: every one at the
            // default size, most of them in the small window, and always the merged rest.
            const PieChart *donut = totals->pieChart();
            const QStringList labels = totals->hostView()->scene().textsOf(donut->identifier());
            // A household of many small categories has more slices than room for labels (the
            // merged rest holds at most half the ring): the largest are named, a dozen at least.
            const qsizetype slices = donut->slices().size();
            if (size.width() == 1280)
                EXPECT_EQ(labels.size(), slices > 12 ? std::max<qsizetype>(labels.size(), 12) : slices)
                    << labels.join(" | ").toStdString();
            else
                EXPECT_GT(labels.size() * 2, std::min<qsizetype>(slices, 16)) << labels.join(" | ").toStdString();
            // Every category label names its slice: none is an amount alone (the net-worth
            // donut's three slices are labelled by their amounts).
            if (totals->donutModel().pieChartType() != TotalsDonutModel::NetWorth)
            for (const QString &label : labels)
                EXPECT_TRUE(std::any_of(label.begin(), label.end(), [](QChar c) { return c.isLetter(); }))
                    << label.toStdString();
            if (totals->donutModel().categorySlices().size() > 6)
                EXPECT_LE(totals->donutModel().totalInSmallPercent(), TotalsDonutModel::MergedShareLimit);
            if (totals->donutModel().smallPercntIsActive())
                EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QString &l) {
                    // Whole, or shortened beside its amount.
                    const QString name = l.section(QLatin1Char('-'), -1);
                    return name == QStringLiteral("All other")
                           || (name.size() > 1 && name.endsWith(QChar(0x2026)) && QStringLiteral("All other").startsWith(name.chopped(1)));
                }))
                    << labels.join(" | ").toStdString();
        }
        auto *dashboardLine = dashboard->view()->findChild<LineChartViewController *>();
        checkHost(dashboardLine->hostView(), "dashboard line chart", true);
        if (size.width() == 980) {
            // Where months give way for room, no year's first month does, nor the last point.
            const GraphScene scene = dashboardLine->hostView()->scene();
            const QStringList shown = scene.textsOf(QStringLiteral("x"));
            const PlotRange &window = scene.xRange;
            for (const LineChartModel::AxisLabel &label : dashboardLine->model().xLabels())
                if (label.priority >= 2 && label.location >= window.location && label.location <= window.location + window.length)
                    EXPECT_TRUE(shown.contains(label.text)) << label.text.toStdString() << " dropped from "
                                                            << shown.join(QLatin1Char(' ')).toStdString();
            // The title is clear of the buttons of its row.
            for (const QAbstractButton *button : dashboardLine->findChildren<QAbstractButton *>())
                if (button->isVisible())
                    EXPECT_FALSE(scene.titleRect.intersects(
                        QRectF(QRect(button->mapTo(dashboardLine, QPoint(0, 0)), button->size()))))
                        << button->toolTip().toStdString();
        }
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
        {
            const QRectF title = line->hostView()->scene().titleRect;
            for (const QAbstractButton *button : line->findChildren<QAbstractButton *>())
                if (button->isVisible())
                    EXPECT_FALSE(title.intersects(QRectF(QRect(button->mapTo(line, QPoint(0, 0)), button->size()))))
                        << button->toolTip().toStdString();
        }
        picture(QStringLiteral("linechart"), size);

        delegate.showCompareView();
        auto *compare = page<CompareViewController>(SidebarItem::Compare);
        ASSERT_NE(compare, nullptr);
        compare->tabView()->setCurrentIndex(2);
        for (int chart = 0; chart < CompareViewController::ChartCount; ++chart)
            checkHost(compare->chartHost(chart), QStringLiteral("statistics chart %1").arg(chart), true);
        picture(QStringLiteral("statistics"), size);
    }
    EXPECT_EQ(m_checked, 2 * 2 * (3 + 6 + 1 + 1 + CompareViewController::ChartCount));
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

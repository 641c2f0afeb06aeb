// The pie page on the real screen: a slice's value popover and the donut settings popover
// show inside the window what they render; pictures of the page are left in the test
// output folder for a reader.
#include "PopoverOnScreen.h"

#include "charts/pie/BigPieChartViewController2.h"
#include "charts/pie/PieChartMenuViewController.h"
#include "model/QLX_CategoryLog.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "shell/AppDelegate.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/PopoverController.h"
#include "widgets/SegmentedControl.h"
#include "widgets/ZududerGraphHost.h"
#include "StoreWaits.h"

#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <cmath>

namespace {

// Saves a data file through the store, starts the application over it and finds a slice to click.
// The order is fixed: writeHousehold first, so that the file is there at the start, then
// startWith, then openPiePage, which reaches the page through m_delegate. Being a ChartOnScreen,
// it runs with the plot animation off.
class PiePopoversOnScreen : public ChartOnScreen {
protected:
    // Six months of a household with a few categories, tags and types, saved as the data
    // file the application finds.
    void writeHousehold()
    {
        m_store->getApplicationData();
        const auto home = m_store->insertNewTag("Home", QString(), "BLUE");
        const auto invest = m_store->insertNewTag("Investments", QString(), "GREEN");
        const auto car = m_store->insertNewTag("Vehicles", QString(), "RED");
        const auto property = m_store->insertNewType("Property", QString());
        const auto liquid = m_store->insertNewType("Liquid", QString());
        // One row of the table below: `asset` picks which kind of category is made and which list
        // its logs join, and a null `tag` leaves the category untagged.
        struct Cat {
            const char *name;
            bool asset;
            QLX_TagsPtr tag;
            QLX_TypePtr type;
            double value;
        };
        const Cat cats[] = {{"House", true, home, property, 420000},
                            {"Retirement savings account", true, invest, liquid, 96000},
                            {"Brokerage", true, invest, liquid, 54000},
                            {"Car", true, car, property, 18000},
                            {"Checking", true, nullptr, liquid, 7400},
                            {"Mortgage", false, home, property, 265000},
                            {"Car loan", false, car, property, 9500},
                            {"Credit card", false, nullptr, liquid, 1800}};
        // Filled in the order of `cats`, because the month loop pairs categories[i] with cats[i]
        // by index.
        QList<QLX_CategoryPtr> categories;
        for (const Cat &c : cats) {
            QLX_CategoryPtr category = c.asset ? m_store->insertNewAssetCategory(c.name, QString())
                                               : m_store->insertNewLiabilityCategory(c.name, QString());
            if (c.tag)
                category->setTags({*c.tag->ID()});
            category->setTypeID(c.type->ID());
            categories.append(category);
        }
        // One record for each month from January to June 2026, with a log for each category in it.
        for (int m = 0; m < 6; ++m) {
            QLX_NWLogPtr record = m_store->insertNewNWLog();
            record->setYear(2026);
            record->setMonth(m + 1);
            QList<QLX_CategoryLogPtr> assets, liabilities;
            double a = 0, l = 0;
            for (int i = 0; i < categories.size(); ++i) {
                auto log = std::make_shared<QLX_CategoryLog>();
                log->setCategoryID(categories[i]->ID());
                log->setYear(2026);
                log->setMonth(m + 1);
                // Grows by one percent of the starting value each month, not compounded: the house
                // is 420000 in January (m = 0) and 441000 in June (m = 5).
                const double value = cats[i].value * (1.0 + 0.01 * m);
                log->setValue(value);
                (cats[i].asset ? assets : liabilities).append(log);
                (cats[i].asset ? a : l) += value;
            }
            record->setAssetLogs(assets);
            record->setLiabilityLogs(liabilities);
            // The record's totals are set here from the same values as its logs, so the two agree:
            // January has assets of 595400, liabilities of 276300 and a net worth of 319100.
            record->setAssets(a);
            record->setLiabilities(l);
            record->setNw(a - l);
        }
        // The save has to be over before the application starts and reads the file. A failed
        // assertion leaves only this function, not the test that called it.
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
        // Kept beside the pictures, for a look at the same archive by hand.
        QFile::remove(testsupport::outputPath("pie-household.json"));
        // QFile::copy does not overwrite, so without the remove above a copy from an earlier run
        // would stay.
        QFile::copy(dataFilePath(), testsupport::outputPath("pie-household.json"));
    }

    BigPieChartViewController2 *openPiePage()
    {
        m_delegate->showPieChartView();
        auto *page = qobject_cast<BigPieChartViewController2 *>(m_delegate->controller(SidebarItem::PieChart)->view());
        EXPECT_NE(page, nullptr);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; the
        // caller asserts on the pointer. The height shows that the page has been laid out, so that
        // slice positions can be worked out from it.
        if (page)
            EXPECT_TRUE(testsupport::waitUntil([&] { return page->isVisible() && page->height() > 300; }));
        return page;
    }

    // The middle of slice `index` of the pie, in its host's coordinates.
    static QPoint middleOfSlice(BigPieChartViewController2 *page, PieChartModel::Pie pie, int index)
    {
        ZududerGraphHost *host = page->host(pie);
        // The slice is measured in a draw context made for the host's present size, then moved
        // from plot area to host coordinates. A slice without a middle gives (0, 0), the host's
        // corner, so a click there does not reach the slice.
        const std::optional<QPointF> middle =
            page->pie(pie)->sliceMiddle(index, host->graph().drawContext(host->rect()));
        return middle ? host->plotAreaPointToView(*middle, host).toPoint() : QPoint();
    }
};

TEST_F(PiePopoversOnScreen, TheSlicePopoverShowsAtTheClickedDonutInsideTheWindow)
{
    writeHousehold();
    ASSERT_NE(startWith(QString()), nullptr);
    BigPieChartViewController2 *page = openPiePage();
    ASSERT_NE(page, nullptr);
    // Each tab is drawn and repainted before its picture is taken, since a grab made earlier could
    // catch a chart still waiting for its turn to draw.
    for (int tab = 0; tab < PieChartModel::PieCount; ++tab) {
        page->mainChartTabView()->setCurrentIndex(tab);
        ASSERT_TRUE(graphsDrawn());
        ASSERT_TRUE(testsupport::repaintedThrough(page));
        window()->grab().save(testsupport::outputPath(QStringLiteral("pie-page-%1.png").arg(tab)));
    }
    // The loop ends on the last tab; the asset pie has to be the one showing to take the click.
    page->mainChartTabView()->setCurrentIndex(PieChartModel::AssetPie);
    ASSERT_TRUE(graphsDrawn());
    ZududerGraphHost *host = page->host(PieChartModel::AssetPie);
    QTest::mouseClick(host, Qt::LeftButton, {}, middleOfSlice(page, PieChartModel::AssetPie, 1));
    ASSERT_TRUE(page->pointAnnotationPopover());
    expectOnScreenAsRendered("pie-slice");
    // The check puts the popover back to full strength after its half-faded comparison, so this
    // picture shows it whole.
    window()->grab().save(testsupport::outputPath("pie-slice-popover.png"));
}

TEST_F(PiePopoversOnScreen, TheDonutSettingsShowInsideTheWindow)
{
    writeHousehold();
    ASSERT_NE(startWith(QString()), nullptr);
    BigPieChartViewController2 *page = openPiePage();
    ASSERT_NE(page, nullptr);
    // Opened at a control near the bottom of the page, as the dashboard's menu button
    // opens it near the donut.
    QWidget *anchor = page->amountDisplayMOdeCtl();
    // The popover is made directly around a new settings view rather than by a click, so this test
    // covers its place and painting, not the button that opens it.
    PopoverController *popover =
        PopoverController::createWithCloseRules(new PieChartMenuViewController, true, true, true, page);
    popover->showRelativeToRect(anchor->rect(), anchor, 1);
    expectOnScreenAsRendered("pie-settings");
    window()->grab().save(testsupport::outputPath("pie-settings-popover.png"));
}

} // namespace

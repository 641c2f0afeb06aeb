/*
 * Tests the yearly chart as a widget on screen, with real clicks on its bars and controls. The
 * records and trend preferences are in place before the controller is built, since it draws from
 * them at once, and pending events are processed so that a test meets a finished layout. The tests
 * then compare the model's bars with what the plots, labels, combo boxes and popover show, also
 * after the records are deleted or the palette changes.
 */
#include "StoreWaits.h"
#include "../line/ChartFixture.h"

#include "charts/pie/AnnualViewController.h"
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "plot/ScatterPlot.h"
#include "widgets/ExNSPLotPointAnnotationController.h"
#include "widgets/PopoverController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QTest>

#include "TestSupport.h"

namespace {

class AnnualViewControllerTest : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        const QLX_CategoryPtr cash = addAsset(QStringLiteral("Cash"));
        // Two records in 2019 must still give a single bar.
        addRecord(2019, 3, {makeLog(cash, 50000)});
        addRecord(2019, 11, {makeLog(cash, 80000)});
        addRecord(2020, 6, {makeLog(cash, 100000)});
        addRecord(2021, 1, {makeLog(cash, 120000)});
        // 8 has no item in the combo box and 7 is the last one, so the two boxes start from
        // different cases.
        prefs().setValue("TrendPeriod", 8);
        prefs().setValue("TrendPeriodPreKey", 7);
        chart = new AnnualViewController(*m_store);
        chart->resize(900, 520);
        chart->show();
        QCoreApplication::processEvents();
    }
    // The popover is closed before its chart is deleted, and the chart goes before the fixture it
    // takes its store from.
    void TearDown() override
    {
        if (chart->pointAnnotationPopover())
            chart->pointAnnotationPopover()->forceClosePopover();
        delete chart;
        ChartFixture::TearDown();
    }

    // Clicks halfway up the bar: x is the bar's index and y half its value, both turned into view
    // coordinates. Returns null if no popover opened or its content is of another type.
    ExNSPLotPointAnnotationController *clickBar(int index)
    {
        const double value = AnnualChartModel::valueOf(chart->model().visibleDataArray()[index]);
        const QPointF at = chart->hostView()->viewPointOfPlotPoint(index, value / 2);
        QTest::mouseClick(chart->hostView(), Qt::LeftButton, {}, at.toPoint());
        PopoverController *popover = chart->pointAnnotationPopover();
        return popover ? qobject_cast<ExNSPLotPointAnnotationController *>(popover->contentView()) : nullptr;
    }

    AnnualViewController *chart = nullptr;
};

} // namespace

TEST_F(AnnualViewControllerTest, DrawsOneBarPerYearWithYearLabels)
{
    const GraphScene scene = chart->hostView()->scene();
    EXPECT_EQ(scene.textsOf("x"), (QStringList{"2019", "2020", "2021"}));
    EXPECT_EQ(chart->model().visibleDataArray().size(), 3);
    // The plot has ten slots even though only three hold a bar.
    EXPECT_EQ(chart->barPlotNW()->recordCount(), 10);
    EXPECT_TRUE(chart->goalPlot()->isHidden());
}

TEST_F(AnnualViewControllerTest, TrendControlsFollowTheCheckBoxAndWriteTheirKeys)
{
    EXPECT_FALSE(chart->anualTrendCtl()->isChecked());
    EXPECT_FALSE(chart->futurePeriodCtl()->isVisibleTo(chart));
    EXPECT_EQ(chart->futurePeriodCtl()->count(), 5);
    EXPECT_EQ(chart->futurePeriodCtl()->currentIndex(), 0); // stored 8 has no item
    EXPECT_EQ(chart->pastPeriodCtl()->currentIndex(), 4);   // stored 7

    chart->anualTrendCtl()->click();
    EXPECT_TRUE(chart->futurePeriodCtl()->isVisibleTo(chart));
    EXPECT_EQ(prefs().boolValue("TrendLine"), true);
    // Switching the trend on replaces the stored 8 with 3, the period of the item shown.
    EXPECT_EQ(prefs().integerValue("TrendPeriod"), 3);
    // Three recorded years and three trend years; the slots grow likewise from 10 to 13.
    EXPECT_EQ(chart->model().visibleDataArray().size(), 6);
    EXPECT_EQ(chart->barPlotNW()->recordCount(), 13);

    chart->futurePeriodCtl()->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated, which Qt keeps for a person's choice, so the test
    // emits it.
    emit chart->futurePeriodCtl()->activated(2);
    EXPECT_EQ(prefs().integerValue("TrendPeriod"), 5);
    EXPECT_EQ(chart->model().visibleDataArray().size(), 8);
}

TEST_F(AnnualViewControllerTest, ABarShowsItsAmountAndChange)
{
    ExNSPLotPointAnnotationController *content = clickBar(2);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->amountCtl()->text(), "$120,000 ");
    EXPECT_EQ(content->changeCtl()->text(), "$20,000 (20.0%)");
    EXPECT_EQ(content->monthCtl()->text(), " 2021");
    // Clicked while the popover of bar 2 may still be open: the content must now be that of the
    // first year, which has no change to show.
    content = clickBar(0);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->changeCtl()->text(), "");
}

TEST_F(AnnualViewControllerTest, DeletingAllRecordsLeavesNoBar)
{
    ASSERT_EQ(testsupport::deleteAllRecordsAndWait(*m_store), QString());
    // The pending saves and then the queued events have to run before the chart can be expected to
    // be empty.
    m_store->waitForPendingSaves();
    QCoreApplication::processEvents();
    EXPECT_TRUE(chart->model().visibleDataArray().isEmpty());
    EXPECT_TRUE(chart->hostView()->scene().textsOf("x").isEmpty());
    EXPECT_EQ(chart->hostView()->graph().plotSpace().yRange(), (PlotRange{0.0, 1.0}));
}

TEST_F(AnnualViewControllerTest, LabelsLightenOnADarkWindow)
{
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow.
    const QPalette saved = QApplication::palette();
    const QColor light = chart->hostView()->graph().yAxis().labelTextStyle.color;
    QApplication::setPalette(testsupport::darkPalette(saved));
    QCoreApplication::processEvents();
    const QColor shown = chart->hostView()->graph().yAxis().labelTextStyle.color;
    // Lightness runs from 0 to 1, so 0.3 asks for a clear change and not a rounding difference.
    EXPECT_GT(shown.lightnessF(), light.lightnessF() + 0.3);
    chart->grab().save(testsupport::outputPath(QStringLiteral("annual-dark.png")));
    QApplication::setPalette(saved);
}

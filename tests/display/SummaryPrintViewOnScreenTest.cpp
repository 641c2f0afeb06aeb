// The printable net-worth summary on the real screen. Nothing in the application opens it,
// so the test shows it in a window of its own over the store the application loaded.
#include "PopoverOnScreen.h"

#include "model/NWData.h"
#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "reports/NWPrintViewController.h"

#include <QLabel>
#include <QTest>
#include <memory>

using SummaryPrintViewOnScreen = PopoverOnScreen;

TEST_F(SummaryPrintViewOnScreen, ShowsAsItRendersInAWindowOfItsOwn)
{
    // The lines fade in; the comparison wants them at their end.
    PlotAnimation::setEnabled(false);
    const std::shared_ptr<void> fadesBack(nullptr, [](void *) { PlotAnimation::setEnabled(true); });
    ASSERT_NE(startWith(QStringLiteral("fourteen-records.json")), nullptr);
    NWPrintViewController summary(NWData::shared(), center());
    ASSERT_FALSE(summary.dataArray().isEmpty());
    summary.setNW("$10,368", "June", "2016", "$1,234", "13.5%", "$12,000", "$1,632");
    summary.setGoalDiff("$5,000");
    summary.setYearStartDiff("$800");
    summary.setYoYDiff("$2,400");
    std::unique_ptr<QLabel> chartPicture(NWPrintViewController::getPrintViewForLayerBackedView(summary.hostView()));
    ASSERT_NE(chartPicture, nullptr);
    summary.setPieChartImage(chartPicture->pixmap().toImage(), chartPicture->pixmap().toImage());
    summary.setWindowTitle(QStringLiteral("Net Worth Summary"));
    summary.move(160, 80);
    summary.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary, 10000));
    expectWidgetOnScreenAsRendered(&summary, "nw-summary-print-view");
    // For a reader: the page as it shows.
    summary.grab().save(testsupport::outputPath(QStringLiteral("nw-summary-print-view.png")));
}

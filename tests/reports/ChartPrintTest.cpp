#include "ReportsFixture.h"

#include "plot/GraphHostView.h"
#include "reports/NWPrintViewController.h"

#include <QClipboard>
#include <QGuiApplication>

class ChartPrint : public ReportsFixture {};

TEST_F(ChartPrint, PrintRectangleFollowsPaperMarginsOrientationAndScale)
{
    PrintSettings settings;
    settings.setPageSize(QPageSize(QPageSize::Letter));
    EXPECT_EQ(NWPrintViewController::applyChartSettings(settings, 40, 200, 10, 10, false), QRectF(0, 0, 592, 552));
    EXPECT_EQ(NWPrintViewController::applyChartSettings(settings, 40, 200, 10, 10, true), QRectF(0, 0, 772, 372));
    settings.setScalingFactor(0.5);
    EXPECT_EQ(NWPrintViewController::applyChartSettings(settings, 40, 200, 10, 10, false), QRectF(0, 0, 296, 276));
    EXPECT_EQ(settings.horizontalPagination(), PrintSettings::Pagination::Fit);

    // A report afterwards gets its own margins and portrait; centring stays off.
    settings.applyReportSettings();
    EXPECT_EQ(settings.topMargin(), 30);
    EXPECT_EQ(settings.orientation(), QPageLayout::Portrait);
    EXPECT_FALSE(settings.horizontallyCentered());
    EXPECT_FALSE(settings.verticallyCentered());
}

TEST_F(ChartPrint, PrintingAChartWritesOnePageAndKeepsItsPrintRectangle)
{
    GraphHostView view;
    view.resize(400, 300);
    NWPrintViewController::GenericPrint(&view, 40, 200, 10, 10, true);
    EXPECT_EQ(pdfInfo(pdfPath(), "Pages"), "1");
    ASSERT_TRUE(view.printRect().has_value());
    EXPECT_EQ(*view.printRect(), QRectF(0, 0, 772, 372));
    EXPECT_EQ(PrintSettings::shared().orientation(), QPageLayout::Landscape);
}

TEST_F(ChartPrint, CopyReplacesTheClipboardWithThePicture)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    EXPECT_FALSE(NWPrintViewController::GenericChartToClipboard(nullptr));
    EXPECT_TRUE(clipboard->text().isEmpty());
    EXPECT_TRUE(clipboard->image().isNull());

    GraphHostView view;
    view.resize(320, 200);
    EXPECT_TRUE(NWPrintViewController::GenericChartToClipboard(&view));
    EXPECT_EQ(clipboard->image().size(), QSize(320, 200));
}

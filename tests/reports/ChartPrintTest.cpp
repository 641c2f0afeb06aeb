#include "ReportsFixture.h"

#include "plot/Graph.h"
#include "plot/GraphHostView.h"
#include "plot/PieChart.h"
#include "plot/PieLabelText.h"
#include "reports/NWPrintViewController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>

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

namespace {
// The rectangle of `image` that holds ink: pixels clearly darker than the white paper.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            if (qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// The first page of the PDF at 72 dots to the inch: one pixel to the point.
QImage pageImage(const QString &pdf, const QString &prefix)
{
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    process.waitForFinished(60000);
    return QImage(prefix + QStringLiteral(".png"));
}
} // namespace

TEST_F(ChartPrint, PrintedChartShowsItsTextsAsItsOwnPictureDoes)
{
    GraphHostView view;
    view.resize(400, 300);
    view.graph().titleTextStyle.fontSize = 24;
    view.graph().titleTextStyle.color = Qt::black;
    view.graph().setTitle(QStringLiteral("Net worth"));
    NWPrintViewController::GenericPrint(&view, 40, 200, 10, 10, true);
    const QImage page = pageImage(pdfPath(), m_folder.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    const QRect printRect = view.printRect()->toRect();
    // The printable area starts at the left and top margins.
    const QRect printed = inkBounds(page.copy(printRect.translated(10, 40)));
    QImage picture(printRect.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, view.imageOfLayer());
    painter.end();
    const QRect drawn = inkBounds(picture);
    ASSERT_FALSE(drawn.isEmpty());
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_NEAR(printed.width(), drawn.width(), 4) << "the title is printed at another size";
    EXPECT_NEAR(printed.height(), drawn.height(), 4);
    EXPECT_NEAR(printed.center().x(), drawn.center().x(), 4);
}

// A donut laid out for a large window and printed on a 100 x 150 mm card at 25 mm margins:
// both slices' labels are printed, beside the pie on the page.
TEST_F(ChartPrint, ADonutOnASmallCardKeepsItsSlicesLabels)
{
    GraphHostView view;
    view.resize(900, 600);
    view.graph().paddings = QMarginsF();
    view.graph().xAxis().hidden = true;
    view.graph().yAxis().hidden = true;
    auto *pie = view.graph().addPlot(std::make_unique<PieChart>(QStringLiteral("pie")));
    pie->setDataSource([] { return 2; }, [](int, int index) { return std::optional<double>(index == 0 ? 600.0 : 200.0); });
    pie->setFillSource([](int index) { return std::optional<Fill>(Fill::fromColor(index == 0 ? QColor(255, 230, 150) : QColor(170, 230, 255))); });
    pie->setLabelSource([](int index) {
        return index == 0 ? PieLabelText::named(QString(), QStringLiteral("Family savings account"), QStringLiteral(" - $600 (75.0%)"))
                          : PieLabelText::named(QString(), QStringLiteral("Remaining net worth"), QStringLiteral(" - $200 (25.0%)"));
    });
    TextStyle style;
    style.fontSize = 14;
    style.color = Qt::black;
    pie->setLabelTextStyle(style);
    pie->setLabelOffset(5);
    pie->setLabelRotationRelativeToRadius(true);
    pie->setKeepsLabelsInside(true);
    view.graph().reloadData();
    // The radius a 900 x 600 window asks for.
    pie->setPieRadius(300);
    pie->setPieInnerRadius(75);
    PrintOperation::setPanel(PrintOperation::pdfFilePanel(pdfPath(), [](QPageLayout &layout) {
        layout.setPageSize(QPageSize(QSizeF(100, 150), QPageSize::Millimeter));
        layout.setOrientation(QPageLayout::Portrait);
        const double m = 25 * 72.0 / 25.4;
        layout.setMargins(QMarginsF(m, m, m, m));
    }));
    NWPrintViewController::GenericPrint(&view, 40, 200, 10, 10, false);
    const QImage page = pageImage(pdfPath(), m_folder.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    page.save(testsupport::outputPath(QStringLiteral("donut-on-a-card.png")));
    // The labels' dark ink left and right of the page's middle; the slices are light.
    int left = 0, right = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 180)
                ++(x < page.width() / 2 ? left : right);
    EXPECT_GT(left, 10);
    EXPECT_GT(right, 10);
}

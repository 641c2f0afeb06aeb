#include "ReportsFixture.h"

#include "plot/BarPlot.h"
#include "plot/Graph.h"
#include "plot/GraphHostView.h"
#include "plot/PieChart.h"
#include "plot/PieLabelText.h"
#include "reports/NWPrintViewController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

class ChartPrint : public ReportsFixture {
protected:
    // A 400 x 300 chart with only a title of 24 points in black, printed on Letter landscape.
    void printTitled(GraphHostView &view, const QString &title)
    {
        view.resize(400, 300);
        view.graph().titleTextStyle.fontSize = 24;
        view.graph().titleTextStyle.color = Qt::black;
        view.graph().setTitle(title);
        NWPrintViewController::GenericPrint(&view, 40, 200, 10, 10, true);
    }
};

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
    printTitled(view, QStringLiteral("Net worth"));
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

namespace {
// A pie of two slices, $600 and $200, in light colours, labelled in black at `fontSize`
// points, its labels turned along their slices.
PieChart *addTwoSlicePie(Graph &graph, PieChart::LabelSource labels, double fontSize)
{
    auto *pie = graph.addPlot(std::make_unique<PieChart>(QStringLiteral("pie")));
    pie->setDataSource([] { return 2; }, [](int, int index) { return std::optional<double>(index == 0 ? 600.0 : 200.0); });
    pie->setFillSource([](int index) { return std::optional<Fill>(Fill::fromColor(index == 0 ? QColor(255, 230, 150) : QColor(170, 230, 255))); });
    pie->setLabelSource(std::move(labels));
    TextStyle style;
    style.fontSize = fontSize;
    style.color = Qt::black;
    pie->setLabelTextStyle(style);
    pie->setLabelOffset(5);
    pie->setLabelRotationRelativeToRadius(true);
    return pie;
}
} // namespace

// A donut laid out for a large window and printed on a 100 x 150 mm card at 25 mm margins:
// both slices' labels are printed, beside the pie on the page, with their amounts.
TEST_F(ChartPrint, ADonutOnASmallCardKeepsItsSlicesLabels)
{
    GraphHostView view;
    view.resize(900, 600);
    view.graph().paddings = QMarginsF();
    view.graph().xAxis().hidden = true;
    view.graph().yAxis().hidden = true;
    PieChart *pie = addTwoSlicePie(view.graph(), [](int index) {
        PieLabelText label = index == 0 ? PieLabelText::named(QString(), QStringLiteral("Family savings account"), QStringLiteral(" - $600 (75.0%)"))
                                        : PieLabelText::named(QString(), QStringLiteral("Remaining net worth"), QStringLiteral(" - $200 (25.0%)"));
        label.shorterFigures = {{QString(), index == 0 ? QStringLiteral(" - $600") : QStringLiteral(" - $200")}};
        return label;
    }, 14);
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
    // Each label keeps its amount, the share left out for room; the text reads back.
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdfPath(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    // Turned along their slices, they come back a character to a line, in their order.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
    EXPECT_TRUE(printed.contains(QStringLiteral("-$600"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("-$200"))) << printed.toStdString();
}

namespace {
// The PDF's text in the order it was drawn; blanks folded to single spaces.
QString drawnText(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput())
        .replace(QRegularExpression(QStringLiteral("[\\s\\x{00A0}]+")), QStringLiteral(" "));
}

// How many pixels of `image` are clearly dark: the texts' and lines' ink.
int darkPixels(const QImage &image)
{
    int dark = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            dark += qGray(rgb.pixel(x, y)) < 128;
    return dark;
}
} // namespace

// A bar chart with a title, a legend and year and amount labels beside a pie whose labels are
// turned along their slices: printed, every text is text in the PDF, found whole, and the page
// shows what the chart's own picture shows, where it shows it.
TEST_F(ChartPrint, PrintedChartTextsAreTextInThePdfAndLookAsOnTheChart)
{
    GraphHostView view;
    view.resize(700, 420);
    Graph &graph = view.graph();
    graph.labelsOutsidePlotArea = true;
    graph.titleTextStyle.fontSize = 16;
    graph.titleTextStyle.color = Qt::black;
    graph.setTitle(QStringLiteral("Net worth by year"));
    graph.plotSpace().setXRange({-0.6, 4.0});
    graph.plotSpace().setYRange({-150000.0, 1500000.0});
    QStringList expected{QStringLiteral("Net worth by year")};
    for (int i = 0; i < 4; ++i) {
        graph.xAxis().axisLabels << Axis::Label{QString::number(2021 + i), double(i), 4.0, Qt::AlignHCenter};
        expected << QString::number(2021 + i);
    }
    for (const double v : {-100000.0, 0.0, 600000.0, 1250000.0}) {
        const QString text = v < 0 ? QStringLiteral("($100,000)") : QLocale(QLocale::English).toCurrencyString(v, QStringLiteral("$"), 0);
        graph.yAxis().axisLabels << Axis::Label{text, v, 8.0, Qt::AlignVCenter};
        expected << text;
    }
    graph.xAxis().labelTextStyle.color = graph.yAxis().labelTextStyle.color = Qt::black;
    graph.legend = Legend();
    graph.legend->textStyle.color = Qt::black;
    graph.legend->entries = {{QStringLiteral("Assets $1,172,500"), Qt::blue}, {QStringLiteral("Goal $2.5\u00A0M"), Qt::red}};
    expected << QStringLiteral("Assets $1,172,500") << QStringLiteral("Goal $2.5 M");
    auto *bars = graph.addPlot(std::make_unique<BarPlot>(QStringLiteral("bars")));
    bars->setDataSource([] { return 4; }, [](int field, int index) -> std::optional<double> {
        const double values[] = {-90000, 250000, 600000, 1172500};
        return field == Plot::FieldX ? std::optional<double>(index) : field == Plot::FieldY ? std::optional<double>(values[index]) : std::nullopt;
    });
    bars->setBarWidth(0.7);
    PieChart *pie = addTwoSlicePie(graph, [](int index) {
        return index == 0 ? PieLabelText::named(QStringLiteral("$600 (75.0%)-"), QStringLiteral("House"), QString())
                          : PieLabelText::named(QStringLiteral("$200 (25.0%)-"), QStringLiteral("Car"), QString());
    }, 12);
    expected << QStringLiteral("$600 (75.0%)-House") << QStringLiteral("$200 (25.0%)-Car");
    pie->setPieRadius(40);
    pie->setCenterAnchor(QPointF(0.3, 0.6));
    graph.reloadData();

    NWPrintViewController::GenericPrint(&view, 40, 200, 10, 10, true);
    QFile::remove(testsupport::outputPath(QStringLiteral("chart-printed.pdf")));
    QFile::copy(pdfPath(), testsupport::outputPath(QStringLiteral("chart-printed.pdf")));
    const QString text = drawnText(pdfPath());
    // A text turned along its slice comes back a character to a line, in its order.
    const QString compact = QString(text).remove(QLatin1Char(' '));
    for (const QString &shown : expected)
        EXPECT_TRUE(text.contains(shown) || compact.contains(QString(shown).remove(QLatin1Char(' '))))
            << shown.toStdString() << " not in " << text.toStdString();

    // The page against the chart's picture at the print size, one pixel to the point.
    const QImage page = pageImage(pdfPath(), m_folder.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    const QRect printRect = view.printRect()->toRect();
    const QImage printed = page.copy(printRect.translated(10, 40));
    QImage picture(printRect.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, view.imageOfLayer());
    painter.end();
    printed.save(testsupport::outputPath(QStringLiteral("chart-printed.png")));
    picture.save(testsupport::outputPath(QStringLiteral("chart-picture.png")));
    const QRect printedInk = inkBounds(printed), drawnInk = inkBounds(picture);
    ASSERT_FALSE(drawnInk.isEmpty());
    EXPECT_NEAR(printedInk.left(), drawnInk.left(), 3);
    EXPECT_NEAR(printedInk.right(), drawnInk.right(), 3);
    EXPECT_NEAR(printedInk.top(), drawnInk.top(), 3);
    EXPECT_NEAR(printedInk.bottom(), drawnInk.bottom(), 3);
    // The same ink in each band of the chart: texts neither larger nor elsewhere.
    for (int band = 0; band < 4; ++band) {
        const QRect strip(0, band * printRect.height() / 4, printRect.width(), printRect.height() / 4);
        const int want = darkPixels(picture.copy(strip)), got = darkPixels(printed.copy(strip));
        EXPECT_NEAR(got, want, std::max(40, want / 4)) << "band " << band;
    }
}

// A title with a colour emoji: the emoji has its ink on the page (a PDF draws no glyph of a
// colour font), and the title's figure is still text.
TEST_F(ChartPrint, AColourEmojiInAChartPrintsWithItsInkAndTheFiguresStayText)
{
    GraphHostView view;
    printTitled(view, QStringLiteral("House \U0001F3E0 $1,250,000"));
    EXPECT_TRUE(drawnText(pdfPath()).contains(QStringLiteral("$1,250,000"))) << drawnText(pdfPath()).toStdString();
    const QImage page = pageImage(pdfPath(), m_folder.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    // The emoji's colours: pixels clearly not grey.
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
        }
    EXPECT_GT(coloured, 20);
}

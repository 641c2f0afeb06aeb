// The pie page, the annual chart and the comparison page as a user prints and copies them:
// each chart's print button writes one page (a PDF in place of the print dialog) with the
// page's orientation, and each copy button puts a picture of that chart on the clipboard.
#include "ShellFixture.h"
#include "StoreRecords.h"
#include "StoreWaits.h"

#include "charts/pie/AnnualViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "charts/pie/CompareViewController.h"
#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "reports/PrintOperation.h"
#include "reports/PrintSettings.h"
#include "widgets/ZududerGraphHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString pdfPages(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(60000);
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption)
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1) : QString();
}

// The visible tool button of `within` with this tool tip, in the order they were made.
QList<QToolButton *> buttons(QWidget *within, const char *toolTip)
{
    QList<QToolButton *> found;
    for (QToolButton *button : within->findChildren<QToolButton *>())
        if (button->toolTip() == QLatin1String(toolTip))
            found << button;
    return found;
}

} // namespace

class ChartOutputThroughTheWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PlotAnimation::setEnabled(false);
        m_savedSettings = PrintSettings::shared();
        PrintSettings::shared().setPageSize(QPageSize(QPageSize::Letter));
    }
    void TearDown() override
    {
        PrintSettings::shared() = m_savedSettings;
        PlotAnimation::setEnabled(true);
        ShellFixture::TearDown();
    }

    template <class Page>
    Page *open(AppDelegate &delegate, SidebarItem item)
    {
        delegate.show(item);
        QCoreApplication::processEvents();
        return qobject_cast<Page *>(delegate.controller(item)->view());
    }

    // Clicks print: one page written, with the orientation asked for, and the print
    // rectangle of Letter paper less the charts' margins left on the chart.
    void expectPrinted(QToolButton *print, GraphHostView *host, bool landscape)
    {
        QFile::remove(printedPdfPath());
        ASSERT_TRUE(print->isVisible());
        print->click();
        ASSERT_TRUE(QFile::exists(printedPdfPath()));
        EXPECT_EQ(pdfPages(printedPdfPath()), "1");
        EXPECT_EQ(PrintSettings::shared().orientation(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_EQ(PrintSettings::shared().topMargin(), 40);
        EXPECT_EQ(PrintSettings::shared().bottomMargin(), 200);
        ASSERT_TRUE(host->printRect().has_value());
        EXPECT_EQ(*host->printRect(), landscape ? QRectF(0, 0, 772, 372) : QRectF(0, 0, 592, 552));
    }

    // Clicks copy: the clipboard's old text gives way to a picture of the chart's size (a
    // chart not printed yet, whose picture is laid out at its own size).
    static void expectCopied(QToolButton *copy, GraphHostView *host)
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("before"));
        ASSERT_TRUE(copy->isVisible());
        copy->click();
        EXPECT_TRUE(clipboard->text().isEmpty());
        EXPECT_EQ(clipboard->image().size(), host->size());
        EXPECT_FALSE(clipboard->image().isNull());
    }

    PrintSettings m_savedSettings;
};

TEST_F(ChartOutputThroughTheWindow, EveryDonutPrintsInPortraitAndCopies)
{
    AppDelegate &delegate = launch();
    auto *page = open<BigPieChartViewController2>(delegate, SidebarItem::PieChart);
    ASSERT_NE(page, nullptr);
    const QList<QToolButton *> print = buttons(page, "Print chart");
    const QList<QToolButton *> copy = buttons(page, "Copy chart to clipboard");
    ASSERT_EQ(print.size(), 1);
    ASSERT_EQ(copy.size(), 1);
    // The buttons act on the donut of the tab shown.
    for (int pie = 0; pie < PieChartModel::PieCount; ++pie) {
        SCOPED_TRACE(pie);
        page->mainChartTabView()->setCurrentIndex(pie);
        QCoreApplication::processEvents();
        GraphHostView *host = page->host(BigPieChartViewController2::Pie(pie));
        expectCopied(copy[0], host);
        expectPrinted(print[0], host, false);
    }
}

TEST_F(ChartOutputThroughTheWindow, AnnualChartPrintsInLandscapeAndCopies)
{
    AppDelegate &delegate = launch();
    // A donut printed before leaves portrait behind; the annual chart sets its own.
    auto *pie = open<BigPieChartViewController2>(delegate, SidebarItem::PieChart);
    ASSERT_NE(pie, nullptr);
    buttons(pie, "Print chart")[0]->click();
    ASSERT_EQ(PrintSettings::shared().orientation(), QPageLayout::Portrait);

    auto *page = open<AnnualViewController>(delegate, SidebarItem::AnnualChart);
    ASSERT_NE(page, nullptr);
    const QList<QToolButton *> print = buttons(page, "Print chart");
    const QList<QToolButton *> copy = buttons(page, "Copy chart to clipboard");
    ASSERT_EQ(print.size(), 1);
    ASSERT_EQ(copy.size(), 1);
    expectCopied(copy[0], page->hostView());
    expectPrinted(print[0], page->hostView(), true);
}

TEST_F(ChartOutputThroughTheWindow, EachComparisonChartPrintsInLandscapeAndCopies)
{
    AppDelegate &delegate = launch();
    auto *page = open<CompareViewController>(delegate, SidebarItem::Compare);
    ASSERT_NE(page, nullptr);
    // The statistics are the page's third tab.
    page->tabView()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    const QList<QToolButton *> print = buttons(page, "Print chart");
    const QList<QToolButton *> copy = buttons(page, "Copy chart to clipboard");
    ASSERT_EQ(print.size(), CompareViewController::ChartCount);
    ASSERT_EQ(copy.size(), CompareViewController::ChartCount);
    for (int chart = 0; chart < CompareViewController::ChartCount; ++chart) {
        SCOPED_TRACE(chart);
        expectCopied(copy[chart], page->chartHost(chart));
        expectPrinted(print[chart], page->chartHost(chart), true);
    }
    // Printing one chart leaves the others' print rectangles alone.
    page->chartHost(0)->setPrintRect(std::nullopt);
    print[1]->click();
    EXPECT_FALSE(page->chartHost(0)->printRect().has_value());
}

// The asset donut of a household with two large categories and many small ones, printed on
// A5: the largest slices are labelled, each with (the beginning of) its name, and no label
// is an amount alone.
TEST_F(ChartOutputThroughTheWindow, ADonutPrintedOnA5NamesItsLargestSlices)
{
    m_store->getApplicationData();
    m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
    QList<QLX_CategoryLogPtr> logs;
    const auto add = [&](const QString &name, double value) {
        auto log = std::make_shared<QLX_CategoryLog>();
        log->setCategoryID(m_store->insertNewAssetCategory(name, QString())->ID());
        log->setValue(value);
        logs << log;
    };
    for (int i = 0; i < 14; ++i)
        add(QStringLiteral("Small account %1").arg(i + 1), 9000 + 500 * i);
    add(QStringLiteral("Family house"), 420000);
    add(QStringLiteral("Retirement fund"), 260000);
    testsupport::addMonthlyRecord(*m_store, 2016, 5, logs, {});
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    AppDelegate &delegate = launch();
    auto *page = open<BigPieChartViewController2>(delegate, SidebarItem::PieChart);
    ASSERT_NE(page, nullptr);
    page->mainChartTabView()->setCurrentIndex(PieChartModel::AssetPie);
    QCoreApplication::processEvents();
    PrintOperation::setPanel(PrintOperation::pdfFilePanel(
        printedPdfPath(), [](QPageLayout &layout) { layout.setPageSize(QPageSize(QPageSize::A5)); }));
    QFile::remove(printedPdfPath());
    buttons(page, "Print chart")[0]->click();
    ASSERT_TRUE(QFile::exists(printedPdfPath()));
    GraphHostView *host = page->host(BigPieChartViewController2::Pie(PieChartModel::AssetPie));
    ASSERT_TRUE(host->printRect().has_value());
    const GraphScene printed = host->graph().layout(*host->printRect());
    const QStringList labels = printed.textsOf(page->pie(BigPieChartViewController2::Pie(PieChartModel::AssetPie))->identifier());
    ASSERT_FALSE(labels.isEmpty());
    for (const QString name : {QStringLiteral("Family house"), QStringLiteral("Retirement fund")})
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const QString &label) {
            const QString shown = label.section(QLatin1Char('-'), -1);
            return shown == name || (shown.endsWith(QChar(0x2026)) && shown.size() > 1 && name.startsWith(shown.chopped(1)));
        })) << name.toStdString() << " in " << labels.join(" | ").toStdString();
    for (const QString &label : labels)
        EXPECT_TRUE(std::any_of(label.begin(), label.end(), [](QChar c) { return c.isLetter(); })) << label.toStdString();
}

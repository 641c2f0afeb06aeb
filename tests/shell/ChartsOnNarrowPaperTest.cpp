// Every chart as a person prints it on narrow paper (A5 at 35 and 40 mm margins, A5 turned at
// 40 mm, a 100 x 150 mm card at 25 mm), for households that stress the charts: each chart's
// figures are found whole in the PDF's text, every axis label, title and legend entry is
// printed, and the largest slices of a pie carry their amount, recomputed from the slice's
// value; or nothing is printed and the person is told the width that works.
#include "ChartFixtureTable.h"
#include "ShellFixture.h"
#include "StoreWaits.h"

#include "charts/line/LineChartViewController.h"
#include "charts/pie/AnnualViewController.h"
#include "charts/pie/BigPieChartViewController2.h"
#include "charts/pie/CompareViewController.h"
#include "charts/pie/PieChartModel.h"
#include "plot/GraphHostView.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "reports/PrintOperation.h"
#include "reports/PrintSettings.h"
#include "shell/DashboardController.h"
#include "shell/TotalsViewController.h"
#include "widgets/ZududerGraphHost.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <iostream>

namespace {

struct NarrowPaper {
    const char *name;
    QPageSize size;
    QPageLayout::Orientation orientation;
    double marginMm;
};

const NarrowPaper Papers[] = {
    {"a5-35mm", QPageSize(QPageSize::A5), QPageLayout::Portrait, 35},
    {"a5-40mm", QPageSize(QPageSize::A5), QPageLayout::Portrait, 40},
    {"a5-landscape-40mm", QPageSize(QPageSize::A5), QPageLayout::Landscape, 40},
    {"card-100x150-25mm", QPageSize(QSizeF(100, 150), QPageSize::Millimeter), QPageLayout::Portrait, 25},
};

// The PDF's text in the order it was drawn, each text drawn in one piece on one line; blanks
// (the no-break space before a unit among them) folded to single spaces.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString folded(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{00A0}\\x{202F}]+"));
    return text.replace(blanks, QStringLiteral(" "));
}

// The figures of a text: each amount, share or year whole, with its sign, brackets and unit.
QStringList figuresOf(const QString &text)
{
    static const QRegularExpression figure(
        QStringLiteral("[-(]?[$\\x{20AC}\\x{00A3}\\x{00A5}]?\\d[\\d,.]*(?:[ \\x{00A0}][KMBT](?!\\w))?%?\\)?"));
    QStringList found;
    auto it = figure.globalMatch(text);
    while (it.hasNext())
        found << folded(it.next().captured());
    return found;
}

// A text the PDF's text layer gives back as drawn: no emoji, no combining marks, no scripts
// that shaping reorders (those are checked by the reports' own tests).
bool readsBackPlainly(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300 || c == QChar(0x2026); });
}

} // namespace

class ChartsOnNarrowPaper : public ShellFixture, public ::testing::WithParamInterface<ChartFixtureTable::Fixture> {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PlotAnimation::setEnabled(false);
        m_savedSettings = PrintSettings::shared();
        GetParam().fill(*m_store, *m_preferences);
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
        PrintOperation::setNotice([this](const QString &message) { m_notices << message; });
    }
    void TearDown() override
    {
        PrintOperation::setNotice(nullptr);
        PrintSettings::shared() = m_savedSettings;
        PlotAnimation::setEnabled(true);
        ShellFixture::TearDown();
    }

    // Prints through `print` on each narrow paper and checks what came out.
    void checkPrinted(const QString &what, GraphHostView *host, const std::function<void()> &print)
    {
        ASSERT_TRUE(host);
        for (const NarrowPaper &paper : Papers) {
            SCOPED_TRACE(what.toStdString() + " on " + paper.name);
            PrintOperation::setPanel(PrintOperation::pdfFilePanel(printedPdfPath(), [&paper](QPageLayout &layout) {
                layout.setPageSize(paper.size);
                layout.setOrientation(paper.orientation);
                const double m = paper.marginMm * 72.0 / 25.4;
                layout.setMargins(QMarginsF(m, m, m, m));
            }));
            QFile::remove(printedPdfPath());
            m_notices.clear();
            print();
            ++m_prints;
            if (!m_notices.isEmpty()) {
                // Told before printing, naming the width that works; nothing printed.
                const QRegularExpressionMatch width =
                    QRegularExpression(QStringLiteral("width of at least (\\d+) mm")).match(m_notices.first());
                ASSERT_TRUE(width.hasMatch()) << m_notices.first().toStdString();
                EXPECT_FALSE(QFile::exists(printedPdfPath()));
                ++m_refused;
                m_refusals << what + QStringLiteral(" on ") + QLatin1String(paper.name) + QStringLiteral(": ") + m_notices.first();
                // And that width, as tall, works.
                const QSizeF sheet = paper.size.size(QPageSize::Millimeter);
                const double tall = paper.orientation == QPageLayout::Landscape ? sheet.width() : sheet.height();
                const QPageSize wider(QSizeF(width.captured(1).toDouble() + 2 * paper.marginMm, tall), QPageSize::Millimeter);
                PrintOperation::setPanel(PrintOperation::pdfFilePanel(printedPdfPath(), [&](QPageLayout &layout) {
                    layout.setPageSize(wider);
                    layout.setOrientation(QPageLayout::Portrait);
                    const double m = paper.marginMm * 72.0 / 25.4;
                    layout.setMargins(QMarginsF(m, m, m, m));
                }));
                m_notices.clear();
                print();
                EXPECT_TRUE(m_notices.isEmpty()) << "the width named does not work: " << m_notices.join(' ').toStdString();
                EXPECT_TRUE(QFile::exists(printedPdfPath()));
                continue;
            }
            ASSERT_TRUE(QFile::exists(printedPdfPath()));
            ASSERT_TRUE(host->printRect().has_value());
            if (QLatin1String(GetParam().name) == QLatin1String("positive")) {
                // Left for a reader of the test output: the page as printed.
                QProcess::execute(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                   printedPdfPath(),
                                   testsupport::outputPath(QStringLiteral("narrow-%1-%2").arg(what).arg(QLatin1String(paper.name)))
                                       .replace(QLatin1Char(' '), QLatin1Char('-'))});
            }
            checkPdf(host, pdfText(printedPdfPath()));
        }
    }

    void checkPdf(GraphHostView *host, const QString &printedText)
    {
        const QString printed = folded(printedText);
        // A text turned along its slice comes back a character to a line, in its order.
        const QString compact = QString(printed).remove(QLatin1Char(' '));
        const auto found = [&](const QString &text) {
            return printed.contains(folded(text)) || compact.contains(folded(text).remove(QLatin1Char(' ')));
        };
        Graph &graph = host->graph();
        // Laid out as for paper, where crowded labels turn.
        graph.turnsCrowdedXLabels = true;
        const GraphScene scene = graph.layout(QRectF(QPointF(), host->printRect()->size()));
        graph.turnsCrowdedXLabels = false;
        const QString drawn = [&] {
            QStringList texts;
            for (const GraphScene::Text &text : scene.texts)
                texts << text.text;
            return texts.join(QStringLiteral(" | "));
        }();
        // Every text drawn: its figures whole, the text itself where it reads back plainly.
        for (const GraphScene::Text &text : scene.texts) {
            for (const QString &figure : figuresOf(text.text))
                EXPECT_TRUE(found(figure)) << "\"" << figure.toStdString() << "\" of \""
                                                      << text.text.toStdString() << "\" not in the PDF's text: "
                                                      << printed.left(600).toStdString();
            // A title may break across lines, which the text gives back in their own order.
            if (readsBackPlainly(text.text) && text.owner == QLatin1String("title")) {
                for (const QString &word : text.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    EXPECT_TRUE(found(word)) << word.toStdString() << " of the title not in the PDF's text: " << printed.toStdString();
            } else if (readsBackPlainly(text.text))
                EXPECT_TRUE(found(text.text)) << text.text.toStdString() << " not in the PDF's text: " << printed.toStdString();
        }
        // Every block: the title, the legend, each axis label over the range drawn.
        if (!graph.title().isEmpty())
            EXPECT_FALSE(scene.title.isEmpty());
        if (graph.legend)
            EXPECT_EQ(scene.textsOf(QStringLiteral("legend")).size(), graph.legend->entries.size()) << drawn.toStdString();
        // An axis whose labels all show (the bar charts' years and places) prints each of them;
        // another one (months between years, values between others) some.
        for (const Axis *axis : {&graph.xAxis(), &graph.yAxis()}) {
            if (axis->hidden || !scene.plotArea.isValid() || scene.plotArea.isEmpty())
                continue;
            const bool isX = axis == &graph.xAxis();
            const PlotRange &range = isX ? scene.xRange : scene.yRange;
            const QStringList shown = scene.textsOf(isX ? QStringLiteral("x") : QStringLiteral("y"));
            qsizetype inRange = 0;
            for (const Axis::Label &label : axis->axisLabels) {
                if (!range.contains(label.tickLocation))
                    continue;
                ++inRange;
                if (axis->labelsShrinkToFit)
                    EXPECT_TRUE(shown.contains(label.text))
                        << (isX ? "x" : "y") << " label " << label.text.toStdString() << " not printed: " << drawn.toStdString();
            }
            EXPECT_GE(shown.size(), std::min<qsizetype>(1, inRange)) << (isX ? "x" : "y") << " axis: " << drawn.toStdString();
        }
        // The largest slices of a pie name their amount, whole or shorter with a unit.
        for (const Plot *plot : graph.constPlots()) {
            const auto *pie = dynamic_cast<const PieChart *>(plot);
            if (!pie || pie->isHidden())
                continue;
            const QStringList shown = scene.textsOf(pie->identifier());
            for (const PieChart::Slice &slice : pie->slices()) {
                if (std::fabs(slice.endAngle - slice.startAngle) < 0.1 * 2 * M_PI)
                    continue;
                const std::optional<double> value = pie->yAt(slice.index);
                ASSERT_TRUE(value.has_value());
                const QString amount = PieChartModel::labelAmount(*value);
                if (!pie->labelText(slice.index).text.contains(amount))
                    continue; // a label of shares or names alone
                QStringList forms = PieChartModel::labelAmountShorterForms(*value);
                forms.prepend(amount);
                const bool carried = std::any_of(shown.begin(), shown.end(), [&](const QString &text) {
                    return std::any_of(forms.begin(), forms.end(), [&](const QString &form) {
                        return figuresOf(text).contains(folded(form)) && found(form);
                    });
                });
                EXPECT_TRUE(carried) << "slice " << slice.index << " of " << amount.toStdString()
                                     << " printed without its amount: " << shown.join(" | ").toStdString();
            }
        }
    }

    template <class Page>
    Page *open(AppDelegate &delegate, SidebarItem item)
    {
        delegate.show(item);
        QCoreApplication::processEvents();
        auto *page = qobject_cast<Page *>(delegate.controller(item)->view());
        if (page)
            testsupport::waitUntil([&] { return page->isVisible(); });
        return page;
    }

    static QToolButton *printButton(QWidget *within, int which = 0)
    {
        QList<QToolButton *> found;
        for (QToolButton *button : within->findChildren<QToolButton *>())
            if (button->toolTip() == QLatin1String("Print chart"))
                found << button;
        return which < found.size() ? found[which] : nullptr;
    }

    PrintSettings m_savedSettings;
    QStringList m_notices;
    int m_prints = 0; // set-ups printed on
    int m_refused = 0;
    QStringList m_refusals;
};

TEST_P(ChartsOnNarrowPaper, EveryChartPrintsItsFiguresWholeOrSaysWhatWidthWorks)
{
    AppDelegate &delegate = launch();

    auto *pies = open<BigPieChartViewController2>(delegate, SidebarItem::PieChart);
    ASSERT_NE(pies, nullptr);
    for (int pie = 0; pie < PieChartModel::PieCount; ++pie) {
        pies->mainChartTabView()->setCurrentIndex(pie);
        QCoreApplication::processEvents();
        checkPrinted(QStringLiteral("pie %1").arg(pie), pies->host(BigPieChartViewController2::Pie(pie)),
                     [&] { printButton(pies)->click(); });
    }

    auto *annual = open<AnnualViewController>(delegate, SidebarItem::AnnualChart);
    ASSERT_NE(annual, nullptr);
    checkPrinted(QStringLiteral("annual chart"), annual->hostView(), [&] { printButton(annual)->click(); });

    auto *compare = open<CompareViewController>(delegate, SidebarItem::Compare);
    ASSERT_NE(compare, nullptr);
    compare->tabView()->setCurrentIndex(2);
    QCoreApplication::processEvents();
    for (int chart = 0; chart < CompareViewController::ChartCount; ++chart)
        checkPrinted(QStringLiteral("comparison chart %1").arg(chart), compare->chartHost(chart),
                     [&] { printButton(compare, chart)->click(); });

    auto *line = open<LineChartViewController>(delegate, SidebarItem::LineChart);
    ASSERT_NE(line, nullptr);
    checkPrinted(QStringLiteral("line chart"), line->hostView(), [&] { printButton(line)->click(); });

    delegate.showDashboardView();
    QCoreApplication::processEvents();
    auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
    ASSERT_NE(dashboard, nullptr);
    auto *totals = dashboard->view()->findChild<TotalsViewController *>();
    ASSERT_NE(totals, nullptr);
    checkPrinted(QStringLiteral("dashboard donut"), totals->hostView(), [&] { totals->printPieChart(); });
    checkPrinted(QStringLiteral("dashboard bars"), totals->hostViewB(), [&] { totals->printBarChart(); });

    // Only bar charts of many bars are too wide for some of these papers, and pies whose
    // largest slices' amounts find no room beside them on the card; they say so.
    for (const QString &refusal : std::as_const(m_refusals))
        EXPECT_TRUE(refusal.startsWith(QLatin1String("annual")) || refusal.startsWith(QLatin1String("comparison"))
                    || refusal.startsWith(QLatin1String("dashboard bars")) || refusal.contains(QLatin1String(" on card-")))
            << refusal.toStdString();
    std::cout << GetParam().name << ": " << m_refused << " of " << m_prints << " set-ups refused, naming the width that works\n";
}

INSTANTIATE_TEST_SUITE_P(Households, ChartsOnNarrowPaper, ::testing::ValuesIn(ChartFixtureTable::all()),
                         [](const ::testing::TestParamInfo<ChartFixtureTable::Fixture> &info) {
                             return QString::fromLatin1(info.param.name).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

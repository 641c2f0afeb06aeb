// The dashboard's four-year bar chart over a store read from a data file: the years it
// picks, its y axis, the stacked layers, the value popover, the empty dashboard, and a
// data file that reloads and saves leave as it was.
#include "ShellFixture.h"

#include "exchange/NWCurrencyFormatter.h"
#include "plot/BarPlot.h"
#include "shell/TotalsBarChart.h"
#include "shell/TotalsDonutModel.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "StoreWaits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

// One category's amount within a record. The month it belongs to is not kept here; logsJson takes
// it from the record.
struct Log {
    QString category;
    double value;
};

// The totals are stated separately from the logs and nothing here adds the logs up. A test may
// leave the logs out, as netWorth does, but one that checks stacks or shares has to give totals
// that match. Liabilities are written as positive amounts.
struct Record {
    int year;
    int month;
    double assets;
    double liabilities;
    QList<Log> assetLogs;
    QList<Log> liabilityLogs = {};
};

// Writes the logs in the order given, which the tests on stored order depend on, and stamps each
// with the record's year and month.
QJsonArray logsJson(const Record &r, const QList<Log> &logs)
{
    QJsonArray array;
    for (const Log &log : logs)
        array.append(QJsonObject{{"cat", log.category}, {"year", r.year}, {"month", r.month}, {"value", log.value}});
    return array;
}

// The order of ids becomes the order of the category list, and so the order of the layers in a
// stack. The generated name, such as "Category B", is what the value popover shows later.
QJsonArray categoriesJson(const QStringList &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(QJsonObject{{"ID", id}, {"name", QStringLiteral("Category ") + id}});
    return array;
}

// Builds a whole data file in memory. The category lists are independent of the logs, so a
// category can be listed without a log, or logged without being listed; both cases are used below.
// Net worth is derived as assets minus liabilities, so 175 and 10 are stored as 165.
QByteArray dataFile(const QList<Record> &records, const QStringList &assetCategories = {"A", "B", "C"},
                    const QStringList &liabilityCategories = {"L"})
{
    QJsonArray logs;
    for (const Record &r : records)
        logs.append(QJsonObject{{"year", r.year},
                                {"month", r.month},
                                {"assets", r.assets},
                                {"liabilities", r.liabilities},
                                {"nw", r.assets - r.liabilities},
                                {"a_logs", logsJson(r, r.assetLogs)},
                                {"l_logs", logsJson(r, r.liabilityLogs)}});
    const QJsonObject root{{"version", "2.11"},
                           {"base_currency", "USD"},
                           {"a_cat", categoriesJson(assetCategories)},
                           {"l_cat", categoriesJson(liabilityCategories)},
                           {"nw_logs", logs}};
    return QJsonDocument(root).toJson();
}

// A negative amount goes wholly into the liabilities: -30000 becomes assets 0 and liabilities
// 30000, from which dataFile works out -30000 again.
Record netWorth(int year, int month, double nw)
{
    return nw >= 0 ? Record{year, month, nw, 0.0, {}} : Record{year, month, 0.0, -nw, {}};
}

} // namespace

// Adds a chart to the shell fixture. m_chart is null until load() or the test itself creates it,
// and span() reads whichever chart it holds, so it must not be called earlier.
class TotalsBarChartTest : public ShellFixture {
protected:
    // Writes the records to the data file, has the store read it, and only then builds and fills a
    // chart of fixed size. Each call replaces m_chart, so a reference returned by an earlier call
    // no longer holds. The read is checked with EXPECT because GoogleTest's ASSERT macros cannot
    // be used in a function that returns a value.
    TotalsBarChart &load(const QList<Record> &records, int displayType)
    {
        writeDataFile(dataFile(records));
        EXPECT_EQ(m_store->getApplicationData(), QString());
        m_chart = std::make_unique<TotalsBarChart>();
        m_chart->resize(480, 260);
        m_chart->reload(displayType);
        return *m_chart;
    }

    // The span of a plot's bar at `index` in data units: base and tip.
    std::pair<double, double> span(const QString &plot, int index) const
    {
        const auto *bars = dynamic_cast<const BarPlot *>(m_chart->graph().plotWithIdentifier(plot));
        EXPECT_NE(bars, nullptr) << plot.toStdString();
        // A place without a bar gives the pair -1, -1. That differs from a bar of no height, which
        // gives its position twice, such as 125, 125.
        if (!bars || !bars->yAt(index) || !bars->baseAt(index))
            return {-1.0, -1.0};
        return {*bars->baseAt(index), *bars->yAt(index)};
    }

    static QStringList texts(const QList<TotalsBarChartModel::AxisLabel> &labels)
    {
        QStringList list;
        for (const auto &label : labels)
            list << label.text;
        return list;
    }

    std::unique_ptr<TotalsBarChart> m_chart;
};

TEST_F(TotalsBarChartTest, ShowsTheLatestMonthOfEachOfTheLastFourYears)
{
    TotalsBarChart &chart = load({netWorth(2019, 12, 10), netWorth(2020, 3, 20), netWorth(2020, 11, 30),
                                  netWorth(2021, 5, 40), netWorth(2022, 1, 50), netWorth(2023, 2, 60)},
                                 0);
    const TotalsBarChartModel &model = chart.model();
    // Six records cover five years, as March 2020 gives way to November 2020. Showing the last
    // four of the five makes the start index 1 and leaves 2019 out.
    EXPECT_EQ(model.dataArray().size(), 5);
    EXPECT_EQ(model.dataArrayStartIndex(), 1);
    ASSERT_EQ(model.visibleDataArray().size(), 4);
    EXPECT_EQ(*model.visibleDataArray().first()->month(), 11);
    EXPECT_EQ(texts(model.xLabels()), (QStringList{"2020", "2021", "2022", "2023"}));
    // Bars stand at whole positions counted from the first visible year, so index 0 is 2020 and
    // index 3 is 2023.
    EXPECT_EQ(chart.graph().xAxis().majorTickLocations, (QList<double>{0, 1, 2, 3}));
    // 30 is November's amount; 20 here would mean that the earlier month had been picked.
    EXPECT_EQ(span(TotalsBarChartModel::NetWorthPlotIdentifier, 0), std::pair(0.0, 30.0));
    EXPECT_EQ(span(TotalsBarChartModel::NetWorthPlotIdentifier, 3), std::pair(0.0, 60.0));
}

TEST_F(TotalsBarChartTest, YAxisLabelsTheWholeStepsAndItsRangeHoldsTheBars)
{
    // The expected texts come from a formatter, so the cases fix which values are labelled and not
    // how a currency is written.
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    // labels holds the values expected on the axis, in rising order; start and length describe the
    // visible range, which usually reaches past the outer labels.
    struct Case {
        const char *what;
        QList<Record> records;
        QList<double> labels;
        double start;
        double length;
    };
    // The top of a range is start plus length. In the first case -2400 + 150547.2 is 148147.2, or
    // 1.2 times 123456; the negative year in the second moves the start to 1.2 times -30000 and
    // keeps that top. For "mostly negative" the top is 23000, the label 20000 plus 15 per cent of
    // a step, since 1.2 times 2500 would not reach it. In "far on both sides" steps of 20000 would
    // need thirteen labels from -120000 to 120000; steps of 40000 need seven.
    const Case cases[] = {
        {"positive only",
         {netWorth(2021, 6, 1000), netWorth(2022, 6, 123456)},
         {20000, 40000, 60000, 80000, 100000, 120000},
         -2400,
         150547.2},
        {"with a negative year",
         {netWorth(2021, 6, -30000), netWorth(2022, 6, 123456)},
         {-20000, 0, 20000, 40000, 60000, 80000, 100000, 120000},
         -36000,
         (123456 + 30000) * 1.2},
        {"largest below 50", {netWorth(2022, 6, 49)}, {}, 0, 49 * 1.2},
        // The step follows the largest magnitude on either side of zero; the side the data
        // only just reach is labelled all the same, the range reaching past that label.
        {"mostly negative",
         {netWorth(2023, 12, -129271), netWorth(2024, 12, 2500)},
         {-120000, -100000, -80000, -60000, -40000, -20000, 0, 20000},
         1.2 * -129271,
         20000 + 0.15 * 20000 + 1.2 * 129271},
        // No more than eight labels: the step doubles.
        {"far on both sides",
         {netWorth(2022, 12, -129271), netWorth(2023, 12, 125944)},
         {-120000, -80000, -40000, 0, 40000, 80000, 120000},
         1.2 * -129271,
         1.2 * (125944 + 129271)},
        // Every year negative: a scale all the same, and room above the zero line.
        {"all negative",
         {netWorth(2023, 12, -50000), netWorth(2024, 12, -12000)},
         {-50000, -40000, -30000, -20000, -10000, 0},
         -60000,
         1.2 * (5000 + 50000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TotalsBarChart &chart = load(c.records, 0);
        QList<double> locations;
        QStringList expectedTexts;
        for (const auto &label : chart.graph().yAxis().axisLabels)
            locations << label.tickLocation;
        for (double v : c.labels)
            expectedTexts << formatter.stringFromNumber(v);
        // Positions are read from the graph's axis and texts from the model, so the two have to
        // agree with the same list of values.
        EXPECT_EQ(locations, c.labels);
        EXPECT_EQ(texts(chart.model().yLabels()), expectedTexts);
        const PlotRange range = chart.graph().plotSpace().yRange();
        // The limits are products of fractions such as 1.2, so they are compared with a small
        // tolerance rather than exactly.
        EXPECT_NEAR(range.location, c.start, 1e-6);
        EXPECT_NEAR(range.length, c.length, 1e-6);
    }
}

TEST_F(TotalsBarChartTest, StacksTheCategoriesInListOrderWhateverTheStoredOrder)
{
    TotalsBarChart &chart = load({{2022, 12, 175, 0, {{"C", 25}, {"A", 100}, {"B", 50}}},
                                  {2023, 12, 125, 0, {{"C", 25}, {"A", 100}}}},
                                 1);
    ASSERT_EQ(chart.graph().allPlots().size(), 3);
    // The logs are stored as C, A, B but stack as A, B, C: A ends at 100, B adds 50, and C adds 25
    // to reach the total of 175.
    EXPECT_EQ(span("A", 0), std::pair(0.0, 100.0));
    EXPECT_EQ(span("B", 0), std::pair(100.0, 150.0));
    EXPECT_EQ(span("C", 0), std::pair(150.0, 175.0));
    // Without a log of B, C sits on A and B has no height on top of the stack.
    EXPECT_EQ(span("C", 1), std::pair(100.0, 125.0));
    EXPECT_EQ(span("B", 1), std::pair(125.0, 125.0));
    // Places without a year have no bar.
    EXPECT_EQ(span("A", 2), std::pair(-1.0, -1.0));

    // The layers take the panel's colours; a category it has none for is grey.
    chart.setColorProvider([](const QString &id, bool asset) {
        // An invalid QColor is the provider's way of saying that it has no colour for a category.
        return asset && id != QStringLiteral("B") ? QColor(Qt::darkGreen) : QColor();
    });
    // The chart was filled before it had a provider, so it is reloaded before the fills are read.
    chart.reload(1);
    // The cast result is used unchecked, so id must name a bar plot that the graph holds.
    const auto fill = [&](const char *id) {
        return dynamic_cast<const BarPlot *>(chart.graph().plotWithIdentifier(id))->fill().color;
    };
    EXPECT_EQ(fill("A"), QColor(Qt::darkGreen));
    EXPECT_EQ(fill("C"), QColor(Qt::darkGreen));
    // QColor keeps 16 bits a channel, so this grey is not equal to QColor(128, 128, 128); the
    // expected value has to be made from the same fractions.
    EXPECT_EQ(fill("B"), QColor::fromRgbF(0.5f, 0.5f, 0.5f));
}

TEST_F(TotalsBarChartTest, ManyCategoriesStackTheDonutsSlicesAndOneLayerForAllOthers)
{
    // Forty accounts: three large ones and thirty-seven small ones, more than one layer each
    // could show apart.
    QStringList ids;
    QList<Log> logs;
    double total = 0.0;
    for (int i = 0; i < 40; ++i) {
        // Two digits with a leading zero give C00 to C39. The first three hold 1000 each and the
        // other 37 hold 10, which makes a total of 3370.
        ids << QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
        logs << Log{ids.last(), i < 3 ? 1000.0 : 10.0};
        total += logs.last().value;
    }
    writeDataFile(dataFile({{2025, 12, total, 0, logs}}, ids));
    ASSERT_EQ(m_store->getApplicationData(), QString());
    m_chart = std::make_unique<TotalsBarChart>();
    m_chart->resize(480, 260);
    // The second argument names the categories that keep a layer of their own. It is given out of
    // order on purpose: the plots below must still follow the category list, C00 before C02.
    m_chart->reload(1, {"C02", "C00"});
    TotalsBarChart &chart = *m_chart;
    const QString other = TotalsBarChartModel::AllOtherPlotIdentifier;
    QStringList plots;
    for (const Plot *plot : chart.graph().constPlots())
        plots << plot->identifier();
    EXPECT_EQ(plots, (QStringList{"C00", "C02", other}));
    EXPECT_EQ(span("C00", 0), std::pair(0.0, 1000.0));
    EXPECT_EQ(span("C02", 0), std::pair(1000.0, 2000.0));
    // The merged layer lies on top and closes the stack at the full total, so no category is lost,
    // not even the large C01 that was not named.
    EXPECT_EQ(span(other, 0), std::pair(2000.0, total));

    chart.barWasSelected(other, 0);
    ASSERT_NE(chart.valuePopover(), nullptr);
    auto *content = qobject_cast<NSPLotPointAnnotationController *>(chart.valuePopover()->contentView());
    ASSERT_NE(content, nullptr);
    // C01's 1000 and 37 times 10 make 1370, which is 40.65 per cent of 3370 and shows as 41.
    EXPECT_EQ(content->amountCtl()->text(), NWCurrencyFormatter::currencyFormattedString(1370, false) + " (41%)");
    EXPECT_EQ(content->monthCtl()->text().trimmed(), "All other categories");
    chart.closeValuePopover();

    // Thirty categories still get a layer each, whatever the donut merges.
    writeDataFile(dataFile({{2025, 12, total, 0, logs.mid(0, 30)}}, ids.mid(0, 30)));
    ASSERT_EQ(m_store->getApplicationData(), QString());
    chart.reload(1, {"C00"});
    // The same chart is reloaded, so the merged layer from before has to go. Only C00 is named
    // this time, yet all thirty categories get a plot, which shows that merging depends on how
    // many there are.
    EXPECT_EQ(chart.graph().allPlots().size(), 30);
    EXPECT_EQ(chart.graph().plotWithIdentifier(other), nullptr);
}

TEST_F(TotalsBarChartTest, SwitchingTypesKeepsExactlyThePlotsOfTheType)
{
    TotalsBarChart &chart = load({{2023, 12, 175, 10, {{"A", 100}, {"B", 75}}, {{"L", 10}}}}, 1);
    // Starting from type 1, the sequence changes type four times and repeats 0 once. The repeat
    // catches a reload that adds its plot a second time.
    for (int type : {2, 0, 0, 1, 0}) {
        chart.reload(type);
        QStringList ids;
        for (const Plot *plot : chart.graph().constPlots())
            ids << plot->identifier();
        // C has no log in this record but is in the category list, so it still gets a plot. The
        // order counts too, as the lists are compared whole.
        const QStringList expected = type == 0   ? QStringList{TotalsBarChartModel::NetWorthPlotIdentifier}
                                     : type == 1 ? QStringList{"A", "B", "C"}
                                                 : QStringList{"L"};
        EXPECT_EQ(ids, expected) << type;
    }
    EXPECT_EQ(span(TotalsBarChartModel::NetWorthPlotIdentifier, 0), std::pair(0.0, 165.0));
}

TEST_F(TotalsBarChartTest, EmptyDashboardDrawsNoBarsAndNoNegativeRange)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        TotalsBarChart &chart = load({}, type);
        EXPECT_TRUE(chart.model().xLabels().isEmpty());
        EXPECT_TRUE(chart.graph().yAxis().axisLabels.isEmpty());
        // A range of zero length would leave nothing to scale the drawing by, so even an empty
        // chart needs a positive one.
        EXPECT_GT(chart.graph().plotSpace().yRange().length, 0.0);
        // Plots may exist and even have places for records, as long as no place holds a value.
        for (const Plot *plot : chart.graph().constPlots())
            for (int i = 0; i < plot->recordCount(); ++i)
                EXPECT_FALSE(plot->yAt(i)) << plot->identifier().toStdString();
        // Drawing the chart here also runs the painting code with no data at all.
        const QImage image = chart.imageOfLayer();
        EXPECT_EQ(image.size(), chart.size());
        // Selecting a bar that has no value must be ignored, without opening an empty popover.
        chart.barWasSelected(TotalsBarChartModel::NetWorthPlotIdentifier, 0);
        EXPECT_EQ(chart.valuePopover(), nullptr);
    }
}

TEST_F(TotalsBarChartTest, ValuePopoverShowsTheLayersAmountAndShare)
{
    TotalsBarChart &chart = load({{2022, 12, 200, 0, {{"A", 175}, {"B", 25}}}, {2023, 12, 0, 0, {{"A", 0}}}}, 1);
    QWidget window;
    window.resize(600, 400);
    chart.setParent(&window);
    chart.setGeometry(40, 40, 480, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Set up before the first selection, so that no announcement of a popover is missed.
    QSignalSpy shown(&chart, &TotalsBarChart::valuePopoverShown);

    struct Case {
        QString plot;
        int index;
        QString amount;
        QString title;
    };
    // 25 of 200 is 12.5 per cent: halves go to the even digit, as printf rounds; a record
    // whose assets are 0 shows a share of 0.
    const Case cases[] = {
        {"B", 0, NWCurrencyFormatter::currencyFormattedString(25, false) + " (12%)", " Category B"},
        {"A", 1, NWCurrencyFormatter::currencyFormattedString(0, false) + " (0%)", " Category A"},
        {"C", 0, "", " "},
    };
    // Each pass selects another bar without closing the previous popover, so the popover is
    // fetched again every time. The last case selects a listed category that has no log: the
    // popover still opens, with an empty amount and a title of one space.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.plot.toStdString());
        chart.barWasSelected(c.plot, c.index);
        PopoverController *popover = chart.valuePopover();
        ASSERT_NE(popover, nullptr);
        settle(popover);
        EXPECT_TRUE(popover->shown());
        // last() must not be called on an empty list, so a signal that never came is compared as
        // null and fails the check instead of crashing.
        EXPECT_EQ(shown.size() ? shown.last().at(0).value<PopoverController *>() : nullptr, popover);
        auto *content = qobject_cast<NSPLotPointAnnotationController *>(popover->contentView());
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->amountCtl()->text(), c.amount);
        EXPECT_EQ(content->monthCtl()->text(), c.title);
    }
    chart.closeValuePopover();
    // The popover is only expected to be gone after the event loop has run, not straight after the
    // call that closes it.
    QCoreApplication::processEvents();
    EXPECT_EQ(chart.valuePopover(), nullptr);
    // A QWidget deletes its children. The chart is owned by m_chart, so it must leave the window
    // before that is destroyed at the end of the test, or it would be deleted twice.
    chart.setParent(nullptr);
}

TEST_F(TotalsBarChartTest, ShortensLongCategoryNamesAsTheDonutDoes)
{
    struct Case {
        int length;
        int labelStyle;
        int shownLength;
    };
    // Limit 25, or 30 with no value labels: a name of limit + 3 or more keeps limit − 1
    // characters and "...".
    const Case cases[] = {{27, 1, 27}, {28, 1, 27}, {32, 0, 32}, {33, 0, 32}};
    // The limit passed is 25 each time, and label style 0 raises it to 30. A name of 28 becomes 24
    // characters and three dots, 27 in all, while one of 27 stays whole; with style 0 the same
    // edge lies between 32 and 33.
    for (const Case &c : cases) {
        const QString shown = TotalsDonutModel::categoryNameAbbrev(QString(c.length, QLatin1Char('n')), 25, c.labelStyle);
        EXPECT_EQ(shown.size(), c.shownLength) << c.length << " " << c.labelStyle;
        // Names of 27 and 28 both come out 27 long, so the length alone cannot tell a whole name
        // from a shortened one; the dots can.
        EXPECT_EQ(shown.endsWith(QStringLiteral("...")), c.shownLength != c.length);
    }
}

TEST_F(TotalsBarChartTest, ReloadsAndASaveLeaveTheDataFileAsItWas)
{
    // Logs stored against the list order, and one of a category the list does not hold.
    load({{2022, 12, 180, 10, {{"C", 25}, {"X", 5}, {"A", 100}, {"B", 50}}, {{"L", 10}}},
          {2023, 12, 125, 0, {{"C", 25}, {"A", 100}}}},
         1);
    // The first save sets the baseline. The file written by the test need not be laid out as the
    // store writes it, so two of the store's own saves are compared.
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    QFile file(dataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Goes through every type, so each way of building the plots has had a chance to alter the
    // store's records.
    for (int type : {1, 2, 0, 1})
        m_chart->reload(type);
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // The record in memory is checked as well as the file. Sorting the record's own logs for the
    // stack would give A, B, C here, and dropping the unlisted X would lose its amount at the next
    // save.
    const QLX_NWLogPtr record = m_chart->model().visibleDataArray().first();
    QStringList stored;
    for (const QLX_CategoryLogPtr &log : record->assetLogs())
        stored << *log->categoryID();
    EXPECT_EQ(stored, (QStringList{"C", "X", "A", "B"}));
}

// The comparison page's statistics: eight bar charts of the user's net worth beside the
// national tables, the four rate fields that all show one rate, and the bar popover.
#include "charts/pie/CompareViewController.h"

#include "charts/pie/BarChartStyle.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/NamedColors.h"
#include "widgets/NumberField.h"
#include "widgets/PopoverController.h"
#include "widgets/RoundedBox.h"
#include "widgets/PopoverClosing.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using BarChartStyle::rgba;

namespace {
// Only sets properties, so it can run again on a finished box; changeEvent repeats it after a
// palette change to look the background up afresh against the reference widget.
void styleChartBox(RoundedBox *box, const QWidget *reference)
{
    box->setBorderWidth(0.7);
    box->setBorderRadius(5);
    box->setBorderColor(QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.2f));
    box->setBackgroundColor(NamedColors::color(QStringLiteral("ChartBoxBg"), reference));
    box->setDrawsTitle(false);
    box->setDrawsFullTitleBar(false);
    box->setSelected(false);
    box->setDrawsGradientBackground(false);
    box->setNoiseOpacity(0.0);
}
} // namespace

// Lays the page out as four pairs in one grid: row pair * 2 holds the rate field across both
// columns, the row below it two chart boxes. Pair 2 takes rows 4 and 5 and holds charts 4 and 5.
// The graphs are not configured here; configureChart does that through m_hosts.
QWidget *CompareViewController::buildStatisticsTab()
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const QString rateCaption = platform::localized("Exchange rate (US dollar to your currency):");
    for (int pair = 0; pair < 4; ++pair) {
        auto *rateRow = new QHBoxLayout;
        rateRow->addWidget(new QLabel(rateCaption, page));
        auto *field = new QLineEdit(page);
        field->setFixedWidth(90);
        field->setAlignment(Qt::AlignRight);
        m_rateFields[pair] = field;
        // The captured pair tells the shared handler which field was edited. Enter sends
        // editingFinished even when the text is untouched, so the handler has to cope with an
        // unchanged rate.
        connect(field, &QLineEdit::editingFinished, this, [this, pair] { exchangeRateChanged(pair); });
        rateRow->addWidget(field);
        rateRow->addStretch(1);
        grid->addLayout(rateRow, pair * 2, 0, 1, 2);
        for (int side = 0; side < 2; ++side) {
            const int chart = pair * 2 + side;
            auto *box = new RoundedBox(page);
            styleChartBox(box, this);
            box->setMinimumSize(300, 300);
            auto *boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(6, 6, 6, 6);
            auto *buttons = new QHBoxLayout;
            buttons->addStretch(1);
            boxLayout->addLayout(buttons);
            auto *host = new GraphHostView(box);
            boxLayout->addWidget(host, 1);
            m_boxes[chart] = box;
            m_hosts[chart] = host;
            // Print and copy sit in the box's top-right corner, shown once the shell hands
            // in its operations.
            for (int kind = 0; kind < 2; ++kind) {
                auto *button = new QToolButton(box);
                button->setIcon(ImageStateButton::image(kind == 0 ? QStringLiteral("PrintN") : QStringLiteral("DocumentN")));
                button->setToolTip(kind == 0 ? platform::localized("Print chart") : platform::localized("Copy chart to clipboard"));
                button->setAutoRaise(true);
                button->hide();
                connect(button, &QToolButton::clicked, this,
                        [this, chart, kind] { kind == 0 ? printChart(chart) : copyChartToClipboard(chart); });
                // Two slots per chart, print at the even one and copy at the odd: chart 3 uses 6
                // and 7. setPrintHandler and setCopyHandler compute the same indexes.
                m_outputButtons[chart * 2 + kind] = button;
                buttons->addWidget(button);
            }
            grid->addWidget(box, pair * 2 + 1, side);
        }
    }
    showRates();
    scroll->setWidget(page);
    return scroll;
}

// The hosts must exist first, because configureChart dereferences m_hosts for every chart;
// buildStatisticsTab creates them.
void CompareViewController::initPlot()
{
    for (int chart = 0; chart < ChartCount; ++chart)
        configureChart(chart);
}

// Does the one-time setup of a chart. It adds a new BarPlot on each call, so later changes go
// through reloadChartAxes. The data source is attached before that function runs at the end,
// because it reloads the data.
void CompareViewController::configureChart(int chart)
{
    Graph &graph = m_hosts[chart]->graph();
    graph.paddings = QMarginsF(4, 4, 12, 4);
    BarChartStyle::applyFrame(graph, 0.0, 20.0);
    graph.labelsOutsidePlotArea = true;
    graph.plotAreaFramePaddings.setTop(36.0); // room for the title above the bars
    graph.titleTextStyle.fontSize = 14.0;
    graph.titleTextStyle.weight = QFont::Bold;
    graph.titleDisplacement = QPointF(0, 0);
    graph.setTitle(m_model.title(chart));
    graph.plotSpace().setAllowsUserInteraction(false);
    BarChartStyle::applyAxes(graph);

    const QString identifier = CompareModel::charts()[chart].identifier;
    BarPlot *plot = graph.addPlot(std::make_unique<BarPlot>(identifier));
    // Both callbacks ask m_model when they are called, so a reload is enough after a new rate or
    // net worth. Bars sit at whole x positions, bar 3 at x = 3, which the x range in
    // reloadChartAxes counts on.
    plot->setDataSource([this, chart] { return m_model.barCount(chart); },
                        [this, chart](int field, int index) -> std::optional<double> {
                            if (field == Plot::FieldX)
                                return double(index);
                            if (field == Plot::FieldY)
                                return m_model.shownValue(chart, index);
                            return std::nullopt;
                        });
    plot->setLineStyle({2.0, BarChartStyle::barLine(), {}});
    plot->setFill(Fill::fromColor(BarChartStyle::barFill()));
    plot->setBarBasesVary(false);
    plot->setBarWidth(0.75);
    plot->setBarCornerRadius(2.0);
    // The user's own bar in orange.
    plot->setFillSource([](int index) -> std::optional<Fill> {
        return index == 0 ? std::optional<Fill>(Fill::fromColor(BarChartStyle::orange(0.6))) : std::nullopt;
    });
    plot->setLineSource([](int index) -> std::optional<LineStyle> {
        return index == 0 ? std::optional<LineStyle>(LineStyle{2.0, BarChartStyle::orange(1.0), {}}) : std::nullopt;
    });
    plot->setBarWasSelected([this, chart](int index) { barWasSelected(chart, index); });
    m_plots[chart] = plot;
    graph.setPlotAreaWasSelected([this] { closeChartInfoView(); });
    reloadChartAxes(chart);
}

// Brings one chart in line with the model: data, axis labels, ticks and both ranges. It runs at
// setup and for each redraw, so the label and tick lists are cleared before they are filled;
// otherwise old entries would pile up.
void CompareViewController::reloadChartAxes(int chart)
{
    Graph &graph = m_hosts[chart]->graph();
    graph.reloadData();
    const CompareModel::ChartAxes axes = m_model.axes(chart);
    Axis &x = graph.xAxis();
    x.axisLabels.clear();
    x.majorTickLocations.clear();
    for (const CompareModel::AxisLabel &label : axes.xLabels) {
        x.axisLabels.append({label.text, label.location, x.majorTickLength, Qt::AlignCenter});
        x.majorTickLocations << label.location;
    }
    Axis &y = graph.yAxis();
    y.axisLabels.clear();
    y.majorTickLocations.clear();
    for (const CompareModel::AxisLabel &label : axes.yLabels) {
        y.axisLabels.append({label.text, label.location, 8.0, Qt::AlignVCenter});
        y.majorTickLocations << label.location;
    }
    const int bars = m_model.barCount(chart);
    // Bars are 0.75 wide and centred on their index, so bar 0 begins at -0.375. Five bars give a
    // length of 4.75, ending at 4.375, the right edge of bar 4; the factor then adds a margin. The
    // minimum of 1.0 keeps the length positive with no bars, where bars - 0.25 would be -0.25.
    graph.plotSpace().setXRange(PlotRange{-0.375, std::max(bars - 0.25, 1.0)}.expandedByFactor(1.15));
    graph.plotSpace().setYRange(axes.yRange);
    graph.setNeedsDisplay();
}

// Changes the model alone. Charts already drawn are not refreshed here; that takes a call to
// redrawCountryComparison.
void CompareViewController::setMyCurrentNW(double value)
{
    m_model.setMyCurrentNW(value);
}

void CompareViewController::redrawCountryComparison()
{
    // The popover points at the top of a bar, which may move in the redraw, so it is closed first.
    closeChartInfoView();
    // Charts not yet made are drawn from the model as they are made.
    if (!m_isInitialized)
        return;
    for (int chart = 0; chart < ChartCount; ++chart) {
        BarChartStyle::applyAxes(m_hosts[chart]->graph());
        reloadChartAxes(chart);
    }
}

void CompareViewController::showRates()
{
    const QString text = CompareModel::rateText(m_model.exchangeRate());
    // Fields that are still null are skipped, which lets takeStoreRate call this before the tab is
    // built.
    for (QLineEdit *field : m_rateFields)
        if (field)
            NumberField::show(field, text);
}

void CompareViewController::takeStoreRate()
{
    // With foreign currencies the statistics follow the store's rate of the US dollar once
    // one was delivered (a built-in starting value is no rate); it is not written back as
    // the typed rate.
    if (!m_store.supportsForeignCurrencies() || !m_store.hasSourcedRate(QStringLiteral("USD")))
        return;
    m_model.setExchangeRate(m_store.getExchangeRateFor(QStringLiteral("USD")));
    showRates();
    redrawCountryComparison();
}

// Handles an edit in one of the four fields. Untouched text ends early; a valid number goes to the
// model, the preferences, all the fields and the charts; anything else just has the old rate
// written back.
void CompareViewController::exchangeRateChanged(int field)
{
    ensureStatisticsTab();
    // Left as it showed the rate, the field changes nothing (the rate has more digits than
    // it shows); a text that is no rate keeps the previous one, shown again in its field.
    const NumberEntry::Taken rate = NumberField::take(m_rateFields[field], &CompareModel::interpretRate);
    if (rate.asShown())
        return;
    if (rate.isNumber()) {
        m_model.setExchangeRate(rate.number);
        // The preference holds the rate rounded to float precision, while the model is given the
        // full double: 0.1 is stored as about 0.1000000015.
        m_store.preferences().setValue(QStringLiteral("ExchangeRate"), double(float(rate.number)));
    }
    // Runs for a rejected text too, as this is what puts the previous rate back.
    showRates();
    if (rate.isNumber())
        redrawCountryComparison();
}

void CompareViewController::closeChartInfoView()
{
    forceCloseAndForget(m_popover);
}

// Opens the popover for one bar. The earlier popover is closed before the value is looked up, so
// selecting a bar without a value still leaves none open.
void CompareViewController::barWasSelected(int chart, int index)
{
    closeChartInfoView();
    const std::optional<double> value = m_model.shownValue(chart, index);
    if (!value)
        return;
    ensureStatisticsTab();
    GraphHostView *host = m_hosts[chart];
    // Converts the bar's top, (index, value) in plot coordinates, to a point in this widget. The
    // target must be the widget handed to showRelativeToRect below, or the popover would point
    // elsewhere.
    const QPointF at = host->plotAreaPointToView(
        host->graph().plotSpace().plotAreaPointOfPlotPoint(double(index), *value, host->plotAreaRect().size()), this);
    auto *content = new NSPLotPointAnnotationController;
    content->setValuesWithAmount(NWCurrencyFormatter::currencyFormattedString(*value, false) + QLatin1Char(' '), m_model.caption(chart, index), QString(),
                                 rgba(0.28, 0.66, 0.99, 1.0));
    // Not a child of the page: a popover still open when the window closes is then not
    // deleted in the middle of the window's own teardown, which also deletes its frame.
    PopoverController *popover = PopoverController::createWithCloseRules(content, true, true, true, nullptr);
    popover->setAnimates(false);
    popover->setColor(NSPLotPointAnnotationController::valuePopupBackground());
    m_popover = popover;
    // The comparison guards against a late callback: if an older popover reports its closing after
    // a new one was opened, m_popover must keep pointing at the new one.
    popover->setDidCloseBlock([this, popover](PopoverController *) {
        if (m_popover == popover)
            m_popover = nullptr;
    });
    // A 10 by 10 anchor centred on the truncated point: (123.7, 88.2) becomes a rectangle at (118,
    // 83) with its centre at (123, 88).
    popover->showRelativeToRect(QRectF(std::trunc(at.x()) - 5, std::trunc(at.y()) - 5, 10, 10), this, 1);
}

// The handler is kept even when the page is not initialised yet; only the buttons are left alone
// then. An empty handler hides the print buttons again.
void CompareViewController::setPrintHandler(ChartOutput handler)
{
    m_print = std::move(handler);
    if (!m_isInitialized)
        return;
    for (int chart = 0; chart < ChartCount; ++chart)
        m_outputButtons[chart * 2]->setVisible(bool(m_print));
}

void CompareViewController::setCopyHandler(ChartOutput handler)
{
    m_copy = std::move(handler);
    if (!m_isInitialized)
        return;
    for (int chart = 0; chart < ChartCount; ++chart)
        m_outputButtons[chart * 2 + 1]->setVisible(bool(m_copy));
}

// ensureStatisticsTab comes first because the host passed on is created with the tab. Without a
// handler nothing is output.
void CompareViewController::printChart(int chart)
{
    ensureStatisticsTab();
    if (m_print)
        m_print(m_hosts[chart], 40, 200, 10, 10, true);
}

void CompareViewController::copyChartToClipboard(int chart)
{
    ensureStatisticsTab();
    if (m_copy)
        m_copy(m_hosts[chart], 40, 200, 10, 10, true);
}

void CompareViewController::changeEvent(QEvent *event)
{
    // Before initialisation there may be no boxes to restyle, hence the second condition. The
    // boxes were given resolved colours, so these are looked up again, and the redraw does the
    // axes. The event goes on to QWidget in either case.
    if (NamedColors::isPaletteChange(event) && m_isInitialized) {
        for (RoundedBox *box : m_boxes)
            styleChartBox(box, this);
        redrawCountryComparison();
    }
    QWidget::changeEvent(event);
}

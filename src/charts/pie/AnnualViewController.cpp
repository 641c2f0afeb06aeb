/*
 * Shows yearly bars, their projection and a goal line, with the plots pulling numbers from the
 * model through callbacks at each reload. Data notifications and the trend controls all end in
 * updateChart, which closes the popover, loads the bars, restyles the axes, then reloads the plots
 * and sets their ranges. Construction order counts: settings are loaded before the controls that
 * show them, and the plots are added before the first updateChart, which uses them. Print and copy
 * go out through handlers set from outside, and their buttons stay hidden without one.
 */
#include "charts/pie/AnnualViewController.h"

#include "widgets/NamedColors.h"
#include "charts/pie/BarChartStyle.h"
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "plot/ScatterPlot.h"
#include "widgets/ExNSPLotPointAnnotationController.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverClosing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QToolButton>

using BarChartStyle::rgba;

namespace {
// Height of the strip that holds the trend controls and the buttons; the chart takes what is left
// below it.
constexpr int TopBarHeight = 36;

// The projection's hatching: our own 16-point tile drawn at twice its size, so it stays
// sharp on the bars.
Fill trendFill()
{
    // Made on the first call, because a QPixmap needs a running application, and then kept for all
    // later bars.
    static const QImage tile = [] {
        QImage image = ImageStateButton::image(QStringLiteral("trendNWFill2")).pixmap(QSize(16, 16), 2.0).toImage();
        // The pixmap holds up to 32 by 32 pixels; a ratio of 2 makes them count as 16 by 16
        // points.
        image.setDevicePixelRatio(2.0);
        return image;
    }();
    // If the image cannot be loaded, a plain translucent orange still sets projected bars apart
    // from the blue ones.
    return tile.isNull() ? Fill::fromColor(BarChartStyle::orange(0.3)) : Fill::fromImage(tile);
}
} // namespace

AnnualViewController::AnnualViewController(QWidget *parent)
    : AnnualViewController(NWData::shared(), parent)
{
}

AnnualViewController::AnnualViewController(NWData &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_model(store, store.preferences())
{
    // Must come before buildView, which reads the trend switch and both periods from the model to
    // set up its controls.
    m_model.loadSettings();
    buildView();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("dataReFetched"), [this](const platform::Notification &) { updateChart(); });
    center.addObserver(this, QStringLiteral("AnnualNotificationChanged"), [this](const platform::Notification &) {
        // The bar count is loaded again first, so that the reload in updateChart works with the
        // new number.
        m_model.loadVisibleBarCount();
        updateChart();
    });
    // updateChart reads the graph and dereferences m_goalPlot, so the frame and both plots are set
    // up before it.
    configureBARGraph();
    configureBARPlots();
    updateChart();
}

AnnualViewController::~AnnualViewController()
{
    // The popover is not a child of the page, so the page's own teardown would leave it open, with
    // a close block that still captures this.
    closeChartInfoView();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void AnnualViewController::buildView()
{
    setMinimumSize(420, 260);
    m_hostView = new GraphHostView(this);

    m_trendCtl = new QCheckBox(platform::localized("Show trend"), this);
    m_periodsLabel = new QLabel(platform::localized("Project"), this);
    m_futureCtl = new QComboBox(this);
    m_trendLabel2 = new QLabel(platform::localized("years, fitted to the last"), this);
    m_pastCtl = new QComboBox(this);
    m_trendLabel3 = new QLabel(platform::localized("years"), this);
    // Item i stands for i + MinimumPeriod years; comboIndexForPeriod below goes the other way,
    // from a period to its item.
    for (int i = 0; i < AnnualChartModel::PeriodItems; ++i) {
        m_futureCtl->addItem(QString::number(i + AnnualChartModel::MinimumPeriod));
        m_pastCtl->addItem(QString::number(i + AnnualChartModel::MinimumPeriod));
    }
    m_trendCtl->setChecked(m_model.useTrendLine());
    m_futureCtl->setCurrentIndex(AnnualChartModel::comboIndexForPeriod(m_model.trendLinePeriod()));
    m_pastCtl->setCurrentIndex(AnnualChartModel::comboIndexForPeriod(m_model.trendLinePeriodPre()));
    showTrendControls(m_model.useTrendLine());
    // clicked and activated are not emitted by setChecked or setCurrentIndex, so showing the
    // stored settings above does not write them back.
    connect(m_trendCtl, &QCheckBox::clicked, this, &AnnualViewController::anualTrendChanged);
    connect(m_futureCtl, &QComboBox::activated, this, &AnnualViewController::futurePeriodsChanged);
    connect(m_pastCtl, &QComboBox::activated, this, &AnnualViewController::pastPeriodsChanged);

    m_printButton = new QToolButton(this);
    m_printButton->setIcon(ImageStateButton::image(QStringLiteral("PrintN")));
    m_printButton->setToolTip(platform::localized("Print chart"));
    m_printButton->setAutoRaise(true);
    m_printButton->hide();
    connect(m_printButton, &QToolButton::clicked, this, &AnnualViewController::printChart);
    m_copyButton = new QToolButton(this);
    m_copyButton->setIcon(ImageStateButton::image(QStringLiteral("DocumentN")));
    m_copyButton->setToolTip(platform::localized("Copy chart to clipboard"));
    m_copyButton->setAutoRaise(true);
    m_copyButton->hide();
    connect(m_copyButton, &QToolButton::clicked, this, &AnnualViewController::copyChartToClipboard);
    layoutControls();
}

void AnnualViewController::layoutControls()
{
    // At the minimum height of 260 the chart gets 224; the lower bound of 0 keeps a page shorter
    // than the strip from giving a negative height.
    m_hostView->setGeometry(0, TopBarHeight, width(), std::max(0, height() - TopBarHeight));
    int x = 12;
    const int top = 7;
    // Hidden controls are placed too, so switching the trend on only has to show them and needs no
    // new layout.
    for (QWidget *w : std::initializer_list<QWidget *>{m_trendCtl, m_periodsLabel, m_futureCtl, m_trendLabel2, m_pastCtl,
                                                       m_trendLabel3}) {
        const QSize hint = w->sizeHint();
        // Each control is centred in a row 23 high: a hint height of 17 gives y = 7 + 3 = 10.
        w->setGeometry(x, top + (23 - hint.height()) / 2, hint.width(), hint.height());
        x += hint.width() + (w == m_trendCtl ? 14 : 6);
    }
    // The buttons are measured from the right edge: at a width of 420 copy covers 384 to 408 and
    // print 356 to 380.
    m_copyButton->setGeometry(width() - 36, top, 24, 23);
    m_printButton->setGeometry(width() - 64, top, 24, 23);
}

void AnnualViewController::showTrendControls(bool on)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_periodsLabel, m_futureCtl, m_trendLabel2, m_pastCtl, m_trendLabel3})
        w->setVisible(on);
}

void AnnualViewController::setPrintHandler(ChartOutput handler)
{
    m_print = std::move(handler);
    // An empty handler hides the button again.
    m_printButton->setVisible(bool(m_print));
}

void AnnualViewController::setCopyHandler(ChartOutput handler)
{
    m_copy = std::move(handler);
    m_copyButton->setVisible(bool(m_copy));
}

void AnnualViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void AnnualViewController::changeEvent(QEvent *event)
{
    // Before buildView has made the host there is no graph whose axes could be restyled.
    if (NamedColors::isPaletteChange(event) && m_hostView) {
        applyAxisColors();
        m_hostView->graph().setNeedsDisplay();
    }
    QWidget::changeEvent(event);
}

void AnnualViewController::updateChart()
{
    // The popover is anchored to one bar and shows its figures; after the reload that bar may have
    // moved, changed or gone.
    closeChartInfoView();
    m_model.loadYoYData();
    configureBARAxes();
    reloadAndRedraw();
}

void AnnualViewController::configureBARGraph()
{
    Graph &graph = m_hostView->graph();
    graph.paddings = QMarginsF(8, 8, 16, 4);
    BarChartStyle::applyFrame(graph, 0.0, 20.0);
    graph.labelsOutsidePlotArea = true;
    graph.setTitle(QString());
    graph.plotSpace().setAllowsUserInteraction(false);
    // Selecting the plot area, unlike selecting a bar, only dismisses the popover.
    graph.setPlotAreaWasSelected([this] { closeChartInfoView(); });
}

void AnnualViewController::applyAxisColors()
{
    BarChartStyle::applyAxes(m_hostView->graph());
}

void AnnualViewController::configureBARAxes()
{
    applyAxisColors();
}

void AnnualViewController::configureBARPlots()
{
    Graph &graph = m_hostView->graph();
    // The graph takes ownership of the plot; m_barPlot is a plain pointer into it.
    m_barPlot = graph.addPlot(std::make_unique<BarPlot>(AnnualChartModel::BarPlotIdentifier));
    // The callbacks read the model when the plot asks, so new data shows only after the model has
    // loaded it and the graph has been reloaded.
    m_barPlot->setDataSource([this] { return m_model.numberOfBarsDisplayed(); },
                             [this](int field, int index) { return m_model.numberFor(AnnualChartModel::BarPlotIdentifier, field, index); });
    m_barPlot->setLineStyle({2.0, BarChartStyle::barLine(), {}});
    m_barPlot->setFill(Fill::fromColor(BarChartStyle::barFill()));
    m_barPlot->setBarBasesVary(false);
    m_barPlot->setBarWidth(0.7);
    m_barPlot->setBarCornerRadius(2.0);
    // Only projected bars get a fill of their own; the others return nullopt and keep the blue set
    // for the whole plot.
    m_barPlot->setFillSource([this](int index) -> std::optional<Fill> {
        return m_model.isTrendBar(index) ? std::optional<Fill>(trendFill()) : std::nullopt;
    });
    m_barPlot->setLineSource([this](int index) -> std::optional<LineStyle> {
        return m_model.isTrendBar(index) ? std::optional<LineStyle>(LineStyle{1.5, BarChartStyle::orange(0.6), {}})
                                         : std::nullopt;
    });
    m_barPlot->setBarWasSelected([this](int index) { barWasSelected(index); });

    m_goalPlot = graph.addPlot(std::make_unique<ScatterPlot>(AnnualChartModel::GoalPlotIdentifier));
    m_goalPlot->setDataSource([this] { return m_model.numberOfBarsDisplayed(); },
                              [this](int field, int index) { return m_model.numberFor(AnnualChartModel::GoalPlotIdentifier, field, index); });
    m_goalPlot->setDataLineStyle({3.0, rgba(1.0, 0.645, 0.082, 1.0), {5.0, 5.0}});
    // With an empty area fill the goal is drawn as a dashed line alone, with nothing shaded down
    // to the base value.
    m_goalPlot->setAreaFill(Fill{});
    m_goalPlot->setAreaBaseValue(0.0);
}

void AnnualViewController::reloadAndRedraw()
{
    Graph &graph = m_hostView->graph();
    QList<AnnualChartModel::AxisLabel> xLabels;
    // The x axis goes first: reloadXAxes fills the labels and also returns the largest value,
    // which the y axis needs.
    const double largest = m_model.reloadXAxes(xLabels);
    Axis &x = graph.xAxis();
    // Labels are appended below, so those of the last load have to go first or they would pile up.
    x.axisLabels.clear();
    x.majorTickLocations.clear();
    for (const AnnualChartModel::AxisLabel &label : xLabels) {
        x.axisLabels.append({label.text, label.location, x.majorTickLength, Qt::AlignCenter});
        x.majorTickLocations << label.location;
    }
    const AnnualChartModel::YAxis yAxis = m_model.reloadYAxes(largest, m_model.minNWValue());
    Axis &y = graph.yAxis();
    y.axisLabels.clear();
    y.majorTickLocations.clear();
    for (const AnnualChartModel::AxisLabel &label : yAxis.labels) {
        y.axisLabels.append({label.text, label.location, 8.0, Qt::AlignVCenter});
        y.majorTickLocations << label.location;
    }
    // The goal plot is hidden, not removed, so m_goalPlot stays valid when the goal is switched
    // off and on.
    m_goalPlot->setHidden(!m_model.showNWGoal());

    graph.reloadData();
    PlotSpace &space = graph.plotSpace();
    // Every slot is shown, filled or not: the x range runs over all of them.
    const int slotCount = m_model.numberOfBarsDisplayed();
    // The second number is a length: ten slots run from -0.5 to 9.5, half a slot beyond the bars
    // at 0 and 9, and the factor stretches that length from 10 to 12.
    space.setXRange(PlotRange{-0.5, double(slotCount)}.expandedByFactor(1.2));
    space.setYRange(yAxis.range);
    graph.setNeedsDisplay();
}

void AnnualViewController::closeChartInfoView()
{
    forceCloseAndForget(m_popover);
}

void AnnualViewController::barWasSelected(int index)
{
    closeChartInfoView();
    const QList<NWAnnualLog> &bars = m_model.visibleDataArray();
    // There can be more slots than bars with data, so an index from the plot need not have an
    // entry here.
    if (index < 0 || index >= bars.size())
        return;
    const NWAnnualLog &bar = bars[index];
    const QColor color = bar.isTrendPoint ? rgba(1.0, 0.5, 0.0, 0.9) : rgba(0.28, 0.66, 0.99, 1.0);
    auto *content = new ExNSPLotPointAnnotationController;
    content->setValuesWithAmount(m_model.amountText(index), m_model.changeText(index), QString::number(bar.year), QString(),
                                 color);
    // Not a child of the page: a popover still open when the window closes is then not
    // deleted in the middle of the window's own teardown, which also deletes its frame.
    PopoverController *popover = PopoverController::createWithCloseRules(content, true, true, true, nullptr);
    popover->setAnimates(false);
    popover->setColor(NSPLotPointAnnotationController::valuePopupBackground());
    m_popover = popover;
    // The comparison keeps a late close of an earlier popover from clearing the pointer to a newer
    // one.
    popover->setDidCloseBlock([this, popover](PopoverController *) {
        if (m_popover == popover)
            m_popover = nullptr;
    });
    // The anchor is the bar's end: its index along x and its value along y, turned into a
    // plot-area point and then into this widget's coordinates.
    const QPointF at = m_hostView->plotAreaPointToView(
        m_hostView->graph().plotSpace().plotAreaPointOfPlotPoint(double(index), AnnualChartModel::valueOf(bar),
                                                                 m_hostView->plotAreaRect().size()),
        this);
    // The anchor is a 10 by 10 square around the truncated point: x = 133.7 gives 128 to 138.
    popover->showRelativeToRect(QRectF(std::trunc(at.x()) - 5, std::trunc(at.y()) - 5, 10, 10), this, 1);
}

void AnnualViewController::anualTrendChanged()
{
    const bool on = m_trendCtl->isChecked();
    showTrendControls(on);
    // Both menu positions go along with the switch, so the model's periods match what the controls
    // show.
    m_model.setUseTrendLine(on, m_futureCtl->currentIndex(), m_pastCtl->currentIndex());
    updateChart();
}

void AnnualViewController::futurePeriodsChanged()
{
    // The model takes the menu position here, not the number of years.
    m_model.setFuturePeriodIndex(m_futureCtl->currentIndex());
    updateChart();
}

void AnnualViewController::pastPeriodsChanged()
{
    m_model.setPastPeriodIndex(m_pastCtl->currentIndex());
    updateChart();
}

void AnnualViewController::printChart()
{
    if (m_print)
        m_print(m_hostView, 40, 200, 10, 10, true);
}

void AnnualViewController::copyChartToClipboard()
{
    // Uses the same margins and orientation as printing, so both outputs are laid out alike.
    if (m_copy)
        m_copy(m_hostView, 40, 200, 10, 10, true);
}

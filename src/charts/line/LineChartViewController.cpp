/*
 * Shows the net-worth history as a graph with a row of buttons and a time scale control, and
 * leaves the figures, titles, labels and ranges to LineChartModel. The constructor reads the
 * settings, builds the child widgets, then sets up graph, axes and plots; the plots pull their
 * points from the model through callbacks, so the model has to be brought up to date before the
 * graph reloads. Later changes arrive as notifications or from the time scale control. Those that
 * alter the data or its window end in reloadAndRedraw(), which refits the ranges and then lets
 * configureAxes() put the model's labels and window over them. Those that alter looks only restyle
 * the plots in place.
 */
#include "charts/line/LineChartViewController.h"

#include "widgets/NamedColors.h"

#include "charts/line/GoalMarkPlot.h"
#include "widgets/ReversedInk.h"
#include "charts/line/LineChartAxes.h"
#include "charts/line/LineChartColors.h"
#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "plot/ScatterPlot.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NWColoredView.h"
#include "records/KeptRecordEditor.h"
#include "widgets/PopoverController.h"
#include "widgets/SegmentedControl.h"
#include "widgets/StaleUntilShown.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QToolButton>

using LineChartColors::rgba;

namespace {
const QString FontFamily = QStringLiteral("DejaVu Sans");
constexpr int FadeMs = 1500;

TextStyle greyText(double size)
{
    TextStyle style;
    style.fontFamily = FontFamily;
    style.fontSize = size;
    // The dark look's thin strokes need a light grey and a regular face to stand out.
    const bool dark = WindowAppearance::isDark(QApplication::palette());
    // Light look: dark grey at 0.3, with the weight left as TextStyle has it. Only the dark look
    // sets the weight explicitly.
    style.color = dark ? rgba(0.88, 0.88, 0.88, 1.0) : rgba(0.3, 0.3, 0.3, 1.0);
    if (dark)
        style.weight = QFont::Normal;
    return style;
}
} // namespace

// Delegates with the shared store and the current clock. The other constructor takes both from the
// caller, so a chart can be run on a fixed archive and date.
LineChartViewController::LineChartViewController(QWidget *parent)
    : LineChartViewController(NWData::shared(), platform::Clock::current(), parent)
{
}

// The order matters: buildView() makes the host view and the buttons that the configure steps use,
// and the preferences are read before configurePlots(), which copies the line width into the
// plots. The model keeps references to the store, its preferences and the clock, so these must
// outlive the chart.
LineChartViewController::LineChartViewController(NWData &store, const platform::Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_model(store, store.preferences(), clock)
    // The record editor this chart opens is kept for every opening, with the close rules of
    // the chart's popovers.
    , m_editor(new KeptRecordEditor(this, [](PopoverController *popover) { popover->setDefaultProperties(true, true, false); }))
{
    m_model.loadChartTypeSettings();
    registerObservers();
    buildView();

    platform::Preferences &prefs = store.preferences();
    if (const std::optional<qint64> width = prefs.integerValue(QStringLiteral("nwLineWidth")))
        m_lineWidth = double(*width + 1);
    m_showArea = prefs.boolValue(QStringLiteral("nwShowArea")).value_or(true);
    m_model.setShowPlotSymbols(prefs.boolValue(QStringLiteral("nwShowSymbols")).value_or(true));
    m_model.loadShowGoal();
    m_model.getNWGoalAmount();
    m_model.loadTimeScale();
    m_timeScaleCtl->setSelectedSegment(m_model.timeScale());

    configureGraph();
    configureAxes();
    configurePlots();
    m_hostView->graph().reloadData();
}

LineChartViewController::~LineChartViewController()
{
    // Unregistering comes first, so that a notification posted while the popovers close no longer
    // reaches a chart that is being taken down.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The popovers are children of the chart and call back into it as they close: close
    // them while the chart is whole, not among its children after its plots are gone.
    closeChartInfoViewWithReloadData(false);
    if (m_menuPopover)
        m_menuPopover->forceClosePopover();
    m_editor->forceClose();
}

PopoverController *LineChartViewController::editNWRecordPopover() const
{
    return m_editor->shownPopover();
}

// One factory shared by all charts, held in a function-local static so that it exists at first use
// whatever the order of static initialisation. While it is empty the tag button stays hidden.
LineChartViewController::MenuFactory &LineChartViewController::tagFilterFactory()
{
    static MenuFactory factory;
    return factory;
}

// Charts already built are not told of the new factory: each reads it again at its next
// layoutControls(), for instance on a resize, and shows or hides its tag button then.
void LineChartViewController::setTagFilterFactory(MenuFactory factory)
{
    tagFilterFactory() = std::move(factory);
}

// The button exists from the start but is shown only while there is a handler to call; passing an
// empty one hides it again. The copy handler below works the same way.
void LineChartViewController::setPrintHandler(ChartOutput handler)
{
    m_print = std::move(handler);
    m_printButton->setVisible(bool(m_print));
}

void LineChartViewController::setCopyHandler(ChartOutput handler)
{
    m_copy = std::move(handler);
    m_copyButton->setVisible(bool(m_copy));
}

// Each handler is registered under this object, which is what lets the destructor drop them all
// with a single removeObserver(this). The small helper is for handlers that need only the fact of
// the notification; NW_SHOW_DETAILS is registered directly because its handler reads the
// notification itself.
void LineChartViewController::registerObservers()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    auto on = [this, &center](const char *name, std::function<void()> handler) {
        center.addObserver(this, QString::fromLatin1(name), [handler](const platform::Notification &) { handler(); });
    };
    // A chart the window is not showing is made afresh as it shows.
    auto *dataChange = new StaleUntilShown(this, [this] { nwDataReFetchedHandler(); });
    // A data change goes through the StaleUntilShown helper, which decides when the refetch
    // handler runs, while the settings notifications below act at once.
    on("dataReFetched", [dataChange] { dataChange->changed(); });
    on("TagFilterChanged", [this] { lineChartSettingsChanged(); });
    on("AreaChart", [this] { areaChartSettingChanged(); });
    on("LineWidth", [this] { lineWidthSettingChanged(); });
    on("PlotSymbol", [this] { plotSymbolSettingChanged(); });
    on("LineChartSettingsChange", [this] { lineChartSettingsChanged(); });
    on("GoalSettingsChange", [this] { goalSettingsChanged(); });
    on("nwRecordSave", [this] { nwrecordSave(); });
    // The settings' appearance switch: the axes recolour at once, on view or not.
    on("CustmAppearanceChanged", [this] {
        applyAxisColors();
        m_hostView->graph().setNeedsDisplay();
    });
    center.addObserver(this, QStringLiteral("NW_SHOW_DETAILS"),
                       [this](const platform::Notification &n) { showNWDetails(n); });
}

// Siblings in Qt stack in the order they are made, so the background comes first, the graph over
// it and the buttons last. Making the host view after the buttons would cover them and take their
// clicks.
void LineChartViewController::buildView()
{
    setMinimumSize(360, 220);
    // The page's plaster-like pattern under the graph, which paints on a clear ground; the
    // pattern lies on the window's own ground.
    m_background = new NWColoredView(NWColoredView::Plain{}, this);
    m_background->setBackgroundImageName(QStringLiteral("Stucco_50"));
    m_background->setWindowGround(true);
    m_hostView = new GraphHostView(this);

    m_menuButton = new ImageStateButton(this);
    m_menuButton->setSingleImage(QStringLiteral("MenuN"), QStringLiteral("MenuH"));
    m_menuButton->setToolTip(QStringLiteral("Show chart types & settings menu"));
    m_menuButton->resize(23, 23);
    connect(m_menuButton, &QAbstractButton::clicked, this, &LineChartViewController::chartMenuHandler);

    m_tagMenuBtn = new ImageStateButton(this);
    const QIcon tags = ImageStateButton::image(QStringLiteral("tagsMenuN"));
    m_tagMenuBtn->setActiveImage(tags);
    m_tagMenuBtn->setInactiveImage(tags);
    m_tagMenuBtn->setActiveNotKeyWindowImage(tags);
    m_tagMenuBtn->setRolloverImage(ImageStateButton::image(QStringLiteral("tagsMenuH")));
    m_tagMenuBtn->setPressedImage(ImageStateButton::image(QStringLiteral("tagsMenuP")));
    m_tagMenuBtn->setShownImage(tags);
    m_tagMenuBtn->setToolTip(platform::localized("Tag filtering"));
    m_tagMenuBtn->resize(23, 23);
    m_tagMenuBtn->setVisible(bool(tagFilterFactory()));
    connect(m_tagMenuBtn, &QAbstractButton::clicked, this, &LineChartViewController::tagMenuButtonClick);

    m_printButton = new QToolButton(this);
    m_printButton->setIcon(ImageStateButton::image(QStringLiteral("PrintN")));
    m_printButton->setToolTip(platform::localized("Print chart"));
    m_printButton->setAutoRaise(true);
    m_printButton->hide();
    connect(m_printButton, &QToolButton::clicked, this, &LineChartViewController::printChart);
    m_copyButton = new QToolButton(this);
    m_copyButton->setIcon(ImageStateButton::image(QStringLiteral("DocumentN")));
    m_copyButton->setToolTip(platform::localized("Copy chart to clipboard"));
    m_copyButton->setAutoRaise(true);
    m_copyButton->hide();
    connect(m_copyButton, &QToolButton::clicked, this, &LineChartViewController::copyChartToClipboard);

    // The segments stand in the order of LineChartModel::TimeScale, because the segment's index is
    // used directly as the scale: 0 all months, 1 the last 60, 2 the last 12, 3 this year. A
    // segment added or moved here needs the same change in the enum, and stored "dateRange" values
    // would change meaning.
    m_timeScaleCtl = new SegmentedControl({platform::localized("All"), platform::localized("5 Years"),
                                           platform::localized("12 Months"), platform::localized("This Year")},
                                          this);
    connect(m_timeScaleCtl, &SegmentedControl::selectionChanged, this, &LineChartViewController::timeScaleChanged);
    layoutControls();
}

// Places the children by hand, as there is no layout object; it has to run after a change of size
// or of the top margin. The left buttons start at 10 and 38. The right side is measured back from
// the time scale control: copy starts 30 before it and print 58 before it, each 24 wide, which
// leaves gaps of 6 and 4. The title comes last because its room is read from these positions.
void LineChartViewController::layoutControls()
{
    m_background->setGeometry(rect());
    m_hostView->setGeometry(rect());
    const int top = int(m_topMargin);
    m_menuButton->move(10, top);
    m_tagMenuBtn->move(38, top);
    m_tagMenuBtn->setVisible(bool(tagFilterFactory()));
    const QSize scale = m_timeScaleCtl->sizeHint();
    m_timeScaleCtl->setGeometry(width() - scale.width() - 12, top, scale.width(), 23);
    m_copyButton->setGeometry(m_timeScaleCtl->x() - 30, top, 24, 23);
    m_printButton->setGeometry(m_timeScaleCtl->x() - 58, top, 24, 23);
    placeTitle();
}

// The title is placed again with each new text, since its width decides whether it fits between
// the buttons.
void LineChartViewController::setChartTitle(const QString &title)
{
    m_hostView->graph().setTitle(title);
    placeTitle();
}

void LineChartViewController::placeTitle()
{
    // The title stands centred between the buttons on the left and those on the right of
    // its row; where it would meet them it moves to a row of its own below them, and the
    // plot area gives way.
    Graph &graph = m_hostView->graph();
    const QRectF frame = QRectF(rect()).marginsRemoved(graph.paddings);
    // isVisibleTo(this) asks whether a button would show once the chart does. Plain isVisible() is
    // false for all of them until the window is up, and the first layouts would then ignore
    // buttons that are about to appear.
    double leftEnd = (m_tagMenuBtn->isVisibleTo(this) ? m_tagMenuBtn : m_menuButton)->geometry().right() + 8.0;
    double rightStart = m_timeScaleCtl->x();
    for (const QWidget *button : {static_cast<QWidget *>(m_copyButton), static_cast<QWidget *>(m_printButton)})
        if (button->isVisibleTo(this))
            rightStart = std::min<double>(rightStart, button->x());
    rightStart -= 8.0;
    const double width = QFontMetricsF(graph.titleTextStyle.font()).horizontalAdvance(graph.title());
    const double top = m_topMargin + 23.0 + 4.0;
    const QPointF placed = graph.titleDisplacement;
    // The test also guarantees that the lower bound of the clamp is not above the upper one, which
    // std::clamp requires. Example: in a chart 800 wide the frame's centre is 400; with room from
    // 68 to 500, a title 300 wide may be centred between 218 and 350, so it goes to 350 and the
    // displacement is -50.
    if (width <= rightStart - leftEnd) {
        const double centre = std::clamp(frame.center().x(), leftEnd + width / 2.0, rightStart - width / 2.0);
        graph.titleDisplacement = QPointF(centre - frame.center().x(), frame.top() - m_topMargin);
    } else {
        // A positive y displacement moves the title up and a negative one down. With a top margin
        // of 8 the frame's top is 8 and the second row starts at 8 + 23 + 4 = 35, so the title is
        // moved by -27.
        graph.titleDisplacement = QPointF(0, frame.top() - top);
    }
    // Every layout of the dashboard places the title again; where it stays, the graph as
    // drawn (and its kept picture) still holds.
    if (graph.titleDisplacement != placed)
        graph.setNeedsDisplay();
}

void LineChartViewController::setTopMenuButtonMargin(double margin)
{
    m_topMargin = margin;
    layoutControls();
}

// The children have no layout manager to follow the widget's size, so each resize places them
// again.
void LineChartViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void LineChartViewController::changeEvent(QEvent *event)
{
    // The application's palette changes the appearance; a palette set on a window above
    // reaches this view as its own palette change.
    if (NamedColors::isPaletteChange(event)) {
        applyAxisColors();
        m_hostView->graph().setNeedsDisplay();
    }
    QWidget::changeEvent(event);
}

void LineChartViewController::configureGraph()
{
    Graph &graph = m_hostView->graph();
    graph.paddings = QMarginsF(8, 8, 8, 4);
    // Room above the plot area for the title row with the buttons, below it for the months.
    graph.plotAreaFramePaddings = QMarginsF(0, 40, 0, 24);
    // The amounts left of the plotted lines and the months below them, never under a line.
    graph.labelsOutsidePlotArea = true;
    graph.titleTextStyle.fontFamily = FontFamily;
    graph.titleTextStyle.fontSize = 16;
    graph.titleDisplacement = QPointF(0, 0);
    graph.setTitle(platform::localized("NetWorth History"));
    placeTitle();
    graph.setPlotAreaWasSelected([this] { plotAreaWasSelected(); });

    PlotSpace &space = graph.plotSpace();
    space.setAllowsUserInteraction(true);
    // Turns a drag into the model's pan. The drag is measured against the width of the whole
    // widget and the global x range, or the visible range while no global one is set. The new
    // global range is put in place before the step is returned, and the y part is dropped, so the
    // chart moves sideways only. When the model gives no pan, the displacement goes back
    // unchanged.
    space.setWillDisplaceBy([this](const QPointF &displacement) -> QPointF {
        closeChartInfoViewWithReloadData(true);
        const PlotSpace &s = m_hostView->graph().plotSpace();
        const double globalLength = s.globalXRange() ? s.globalXRange()->length : s.xRange().length;
        const std::optional<LineChartModel::Pan> pan = m_model.pan(displacement.x(), width(), globalLength);
        if (!pan)
            return displacement;
        m_hostView->graph().plotSpace().setGlobalXRange(pan->global);
        return QPointF(pan->dx, 0.0);
    });
}

// Sets every colour that depends on the light or dark look. It does not ask for a repaint: callers
// follow it with setNeedsDisplay(), so a new caller has to do the same.
void LineChartViewController::applyAxisColors()
{
    Graph &graph = m_hostView->graph();
    Axis &x = graph.xAxis();
    x.labelTextStyle = greyText(11.0);
    x.titleTextStyle = greyText(14.0);
    Axis &y = graph.yAxis();
    y.labelTextStyle = greyText(11.0);
    y.titleTextStyle = greyText(14.0);
    y.labelShadowColor = WindowAppearance::isDark(QApplication::palette()) ? QColor(0, 0, 0, 64) : QColor(255, 255, 255, 64);
    // The title in the grey of the labels' look, a size larger.
    const TextStyle title = greyText(16.0);
    // In the light look the title is a paler grey (0.5) than the labels (0.3); in the dark look it
    // shares their colour.
    graph.titleTextStyle.color = WindowAppearance::isDark(QApplication::palette()) ? title.color : rgba(0.5, 0.5, 0.5, 1.0);
    graph.titleTextStyle.weight = title.weight;
    // The constructor gets here through configureAxes() before configurePlots() has made the mark,
    // hence the test. The mark takes its text style at the next call.
    if (m_goalMark)
        m_goalMark->setTextStyle(greyText(11.0));
    // The print and copy images are drawn for a light ground: light ink on a dark one.
    const bool dark = WindowAppearance::isDark(QApplication::palette());
    const std::pair<QToolButton *, const char *> buttons[] = {{m_printButton, "PrintN"}, {m_copyButton, "DocumentN"}};
    for (const auto &[button, name] : buttons) {
        if (!button)
            continue;
        // Starts from the named image each time, not from the icon the button is showing.
        // Reversing the shown icon would flip the ink back on every second call in the dark look.
        const QIcon drawn = ImageStateButton::image(QString::fromLatin1(name));
        button->setIcon(dark ? QIcon(ReversedInk::of(drawn, button->iconSize(), button->devicePixelRatioF())) : drawn);
    }
}

// Puts the model's labels, ticks and ranges on the graph. It runs after the model has its data,
// and after scaleToFitPlots() where both are used, because the ranges set here are meant to win
// over the fitted ones.
void LineChartViewController::configureAxes()
{
    Graph &graph = m_hostView->graph();
    LineChartAxes::applyLines(graph);
    Axis &x = graph.xAxis();
    Axis &y = graph.yAxis();
    applyAxisColors();

    // This return also covers the constructor's call, which comes before configurePlots(): the
    // steps further down use the goal mark and the line plots, which do not exist yet at that
    // time.
    if (m_model.dataArray().isEmpty()) {
        // Nothing to label: no labels of an earlier archive are left standing.
        x.axisLabels.clear();
        x.majorTickLocations.clear();
        y.axisLabels.clear();
        y.majorTickLocations.clear();
        graph.setNeedsDisplay();
        return;
    }

    x.axisLabels.clear();
    x.majorTickLocations.clear();
    for (const LineChartModel::AxisLabel &label : m_model.xLabels()) {
        // The priority goes along with each label so that, where two would overlap, the more
        // important one stays, such as a year over a month.
        x.axisLabels.append({label.text, label.location, 2.0 + x.majorTickLength, Qt::AlignCenter, label.priority});
        x.majorTickLocations << label.location;
    }

    // Without a y axis from the model (values too small for a step of 0.01) the labels and ticks
    // already there are left alone, and so is the y range that the graph has at this point.
    if (const std::optional<LineChartModel::YAxis> axis = m_model.yAxis()) {
        y.axisLabels.clear();
        for (const LineChartModel::AxisLabel &label : axis->labels)
            y.axisLabels.append(
                {label.text, label.location, -y.majorTickLength - 30.0, Qt::AlignVCenter, label.priority});
        y.majorTickLocations = axis->tickLocations;
        graph.plotSpace().setYRange(axis->range);
        graph.plotSpace().setGlobalYRange(axis->range);
    }
    m_goalMark->setTexts(m_model.goalMarkForms());
    // The window and the symbols apply even when the values were too small for y labels.
    if (const std::optional<LineChartModel::Window> window = m_model.xRangeFromScale()) {
        graph.plotSpace().setXRange(window->visible);
        graph.plotSpace().setGlobalXRange(window->global);
    }
    setSymbolSize();
    graph.setNeedsDisplay();
}

// Gives the three line plots the size that suits the number of visible points: 11, 7, 4 or 0. Only
// the size is changed on a copy of the symbol, so its fill and outline stay. It needs the plots to
// exist.
void LineChartViewController::setSymbolSize()
{
    const double size = m_model.symbolSize();
    for (ScatterPlot *plot : {m_netWorth, m_assets, m_liabilities}) {
        PlotSymbol symbol = plot->plotSymbol();
        symbol.size = QSizeF(size, size);
        plot->setPlotSymbol(symbol);
    }
}

void LineChartViewController::configurePlots()
{
    Graph &graph = m_hostView->graph();
    // Builds the two callbacks a plot reads its data through: the number of points and the value
    // of a field at an index. They ask the model at each call, so a reload of the model needs no
    // new data source, only graph.reloadData(). They outlive this function, which is why the
    // plot's id is captured by value.
    auto source = [this](const QString &id) {
        return std::pair{[this] { return int(m_model.dataArray().size()); },
                         [this, id](int field, int index) -> std::optional<double> {
                             if (field == Plot::FieldX)
                                 return index < m_model.dataArray().size()
                                            ? std::optional<double>(LineChartModel::xOf(m_model.dataArray()[index]))
                                            : std::nullopt;
                             if (field == Plot::FieldY)
                                 return m_model.numberFor(id, index);
                             return std::nullopt;
                         }};
    };
    auto makeBars = [&](const QString &id, const QColor &line, const QColor &fill) {
        auto *bars = graph.addPlot(std::make_unique<BarPlot>(id));
        auto [count, number] = source(id);
        bars->setDataSource(count, number);
        bars->setBarWidth(0.75);
        bars->setBarCornerRadius(1.5);
        bars->setLineStyle({1.0, line, {}});
        bars->setFill(Fill::fromColor(fill));
        bars->setBarWasSelected([this, id](int index) { barSelected(id, index); });
        bars->setHidden(true);
        return bars;
    };
    auto makeLine = [&](const QString &id, const QColor &color) {
        auto *plot = graph.addPlot(std::make_unique<ScatterPlot>(id));
        auto [count, number] = source(id);
        plot->setDataSource(count, number);
        plot->setDataLineStyle({m_lineWidth, color, {}});
        QColor outline = color;
        outline.setAlphaF(0.4f);
        // Size 0 is only a start value; setSymbolSize() gives the symbols their size once all
        // plots are there.
        plot->setPlotSymbol({QSizeF(0, 0), Fill::fromColor(LineChartColors::symbolFill()), {2.0, outline, {}}});
        plot->setPlotSymbolMarginForHitDetection(10.0);
        // Trend points and the selected point get the highlight symbol at a fixed 11, whatever the
        // size for the others, so they stay visible even where that size is 0. Returning none
        // leaves a point with the plot's own symbol. The outline is read from the plot at each
        // call and so follows switchNWPlotColorToTag().
        plot->setSymbolSource([this, plot](int index) -> std::optional<PlotSymbol> {
            if (!m_model.isTrendPoint(index) && index != m_selectedIndex)
                return std::nullopt;
            return PlotSymbol{QSizeF(11, 11), Fill::fromColor(LineChartColors::highlightFill()),
                              plot->plotSymbol().lineStyle};
        });
        plot->setSymbolWasSelected([this, id](int index) { scatterSymbolSelected(id, index); });
        return plot;
    };
    m_stackAssets = makeBars(LineChartModel::StackedAssetsPlot, rgba(0.35, 0.75, 0.2, 0.4), rgba(0.62, 0.88, 0.28, 0.25));
    m_stackLiabilities = makeBars(LineChartModel::StackedLiabilitiesPlot, rgba(1.0, 0.15, 0.32, 0.4), rgba(1.0, 0.31, 0.49, 0.25));
    m_netWorth = makeLine(LineChartModel::NetWorthPlot, LineChartColors::netWorth());
    m_goal = graph.addPlot(std::make_unique<ScatterPlot>(LineChartModel::GoalPlot));
    {
        auto [count, number] = source(LineChartModel::GoalPlot);
        m_goal->setDataSource(count, number);
        m_goal->setDataLineStyle({1.5, LineChartColors::goal(), {5.0, 5.0}});
    }
    m_goalMark = graph.addPlot(std::make_unique<GoalMarkPlot>(QStringLiteral("GOAL MARK")));
    m_goalMark->setLineStyle({1.5, LineChartColors::goal(), {5.0, 5.0}});
    // Asked afresh of the model, so the mark follows the data. The model gives a value here only
    // when the goal stands too far above the figures for the range, and in that case the goal's
    // own line has no points: the two never show the goal twice.
    m_goalMark->setGoalSource([this] { return m_model.goalAboveRange(); });
    m_assets = makeLine(LineChartModel::AssetsPlot, LineChartColors::assets());
    m_liabilities = makeLine(LineChartModel::LiabilitiesPlot, LineChartColors::liabilities());

    graph.reloadData();
    graph.plotSpace().scaleToFitPlots(graph.constPlots());
    switchNWPlotColorToTag(m_model.chartDisplayType() == LineChartModel::Tags || m_model.chartDisplayType() == LineChartModel::Type);
    applyAreaFills();
    setSymbolSize();
    PlotRange xr = graph.plotSpace().xRange(), yr = graph.plotSpace().yRange();
    // Widens the fitted ranges a little so that points at the edges are not cut: by 3 percent in x
    // and 25 percent in y. A y range 100 long becomes 125.
    graph.plotSpace().setXRange(xr.expandedByFactor(1.03));
    graph.plotSpace().setYRange(yr.expandedByFactor(1.25));
    applyVisibility(0.0);
}

// Hides or shows the plots as the model says and fades in the visible ones, starting at the
// opacity fadeFrom. Below 1.0 all visible plots of the list fade, so 0.5 gives a short dip on a
// change of settings and 0.0 a full fade for a new chart; from 1.0 up only those that were hidden
// would.
void LineChartViewController::applyVisibility(double fadeFrom)
{
    const QList<std::pair<Plot *, QString>> plots{{m_stackAssets, LineChartModel::StackedAssetsPlot},
                                                  {m_stackLiabilities, LineChartModel::StackedLiabilitiesPlot},
                                                  {m_netWorth, LineChartModel::NetWorthPlot},
                                                  {m_assets, LineChartModel::AssetsPlot},
                                                  {m_liabilities, LineChartModel::LiabilitiesPlot}};
    QList<Plot *> fading;
    for (const auto &[plot, id] : plots) {
        const bool visible = m_model.plotVisible(id);
        // Read before setHidden() overwrites it, as it tells a plot that is just appearing from
        // one that was already on view.
        const bool wasHidden = plot->isHidden();
        plot->setHidden(!visible);
        if (visible && (wasHidden || fadeFrom < 1.0))
            fading << plot;
    }
    if (!fading.isEmpty())
        m_hostView->fadeInPlots(fading, fadeFrom, FadeMs);
    // The goal's line and its mark are switched together and without a fade; which of them has
    // something to draw is settled by the model.
    m_goal->setHidden(!m_model.plotVisible(LineChartModel::GoalPlot));
    m_goalMark->setHidden(!m_model.plotVisible(LineChartModel::GoalPlot));
}

// The net-worth plot also draws the tag and type charts, in another colour. The argument decides
// only the line and the symbols: applyAreaFills() reads the kind from the model, so the model has
// to hold the new kind before this is called, or line and area would differ in colour.
void LineChartViewController::switchNWPlotColorToTag(bool tag)
{
    const QColor color = tag ? LineChartColors::tagLine() : LineChartColors::netWorth();
    m_netWorth->setDataLineStyle({m_lineWidth, color, {}});
    PlotSymbol symbol = m_netWorth->plotSymbol();
    QColor outline = color;
    outline.setAlphaF(0.4f);
    symbol.lineStyle = {2.0, outline, {}};
    symbol.fill = Fill::fromColor(LineChartColors::symbolFill());
    m_netWorth->setPlotSymbol(symbol);
    applyAreaFills();
}

// The gradients go from a quarter opaque to clear. Switching the setting off sets empty fills,
// which is why switching it on again has to build each gradient anew.
void LineChartViewController::applyAreaFills()
{
    if (!m_showArea) {
        for (ScatterPlot *plot : {m_netWorth, m_assets, m_liabilities})
            plot->setAreaFill(Fill{});
        return;
    }
    const int kind = m_model.chartDisplayType();
    const bool tag = kind == LineChartModel::Tags || kind == LineChartModel::Type;
    m_netWorth->setAreaFill(tag ? Fill::fromGradient(rgba(0.98, 0.57, 0.12, 0.25), rgba(0.98, 0.57, 0.12, 0.0), -90)
                                : Fill::fromGradient(rgba(0.33, 0.96, 1.0, 0.25), rgba(0.33, 0.96, 1.0, 0.0), -90));
    m_assets->setAreaFill(Fill::fromGradient(rgba(0.62, 0.88, 0.28, 0.25), rgba(0.62, 0.88, 0.28, 0.0), -90));
    m_liabilities->setAreaFill(Fill::fromGradient(rgba(1.0, 0.31, 0.49, 0.25), rgba(1.0, 0.39, 0.55, 0.0), -90));
    for (ScatterPlot *plot : {m_netWorth, m_assets, m_liabilities})
        plot->setAreaBaseValue(0.0);
}

// Changes the width on a copy of each line's style, so colour and dashes stay. The goal's line
// keeps its fixed 1.5 and the bars their outline of 1.
void LineChartViewController::applyLineWidths()
{
    for (ScatterPlot *plot : {m_netWorth, m_assets, m_liabilities}) {
        LineStyle style = plot->dataLineStyle();
        style.width = m_lineWidth;
        plot->setDataLineStyle(style);
    }
}

// Expects the model to be up to date. The plots read their points first, then the ranges are
// fitted to them, and configureAxes() comes last so that the model's window and y range replace
// the fitted ones. The expanded fit therefore remains only where the model gives no range, as for
// very small values or an empty series.
void LineChartViewController::reloadAndRedraw()
{
    Graph &graph = m_hostView->graph();
    graph.reloadData();
    graph.plotSpace().scaleToFitPlots(graph.constPlots());
    PlotSpace &space = graph.plotSpace();
    if (space.globalXRange())
        space.setXRange(*space.globalXRange());
    else
        space.setXRange(space.xRange().expandedByFactor(1.03));
    space.setYRange(space.yRange().expandedByFactor(1.25));
    configureAxes();
}

// The first call loads the data, unless a refetch or a goal change has done so already. Later
// calls only bring symbols, labels and window up to date from the series the model holds.
void LineChartViewController::refreshView()
{
    if (!m_loaded) {
        nwDataReFetchedHandler();
        return;
    }
    setSymbolSize();
    configureAxes();
}

void LineChartViewController::nwDataReFetchedHandler()
{
    m_loaded = true;
    m_model.getNWGoalAmount();
    closeChartInfoViewWithReloadData(true);
    // Taken before reload() replaces the series, since afterwards an empty chart that has just got
    // its first records could not be told from one that had them.
    const bool hadRecords = !m_model.dataArray().isEmpty();
    m_model.reload();
    setChartTitle(m_model.title());
    reloadAndRedraw();
    // The first records of a chart that had none (the archive coming in after the chart was
    // made, a first record added) fade in as a new chart's do, rather than joining a fade
    // begun over nothing partway through.
    if (!hadRecords && !m_model.dataArray().isEmpty())
        applyVisibility(0.0);
}

// The preferences are read before reload(), which builds the series of the kind then set, and the
// colours and visibility follow because they depend on that kind. The title is fetched after
// reload(), which rebuilds it.
void LineChartViewController::lineChartSettingsChanged()
{
    closeChartInfoViewWithReloadData(false);
    m_model.loadChartTypeSettings();
    m_model.loadShowGoal();
    m_model.reload();
    const int kind = m_model.chartDisplayType();
    switchNWPlotColorToTag(kind == LineChartModel::Tags || kind == LineChartModel::Type);
    applyVisibility(0.5);
    setChartTitle(m_model.title());
    reloadAndRedraw();
}

void LineChartViewController::goalSettingsChanged()
{
    // The goal's amount and whether it shows change together: one reload for both.
    m_loaded = true;
    // The amount is read first so that the reload in lineChartSettingsChanged() already works with
    // the new goal; that method reads only whether the goal shows.
    m_model.getNWGoalAmount();
    lineChartSettingsChanged();
}

void LineChartViewController::areaChartSettingChanged()
{
    m_showArea = m_store.preferences().boolValue(QStringLiteral("nwShowArea")).value_or(true);
    applyAreaFills();
}

void LineChartViewController::lineWidthSettingChanged()
{
    // With nothing stored the width becomes 1 + 1 = 2. The new width is also kept in m_lineWidth,
    // from which switchNWPlotColorToTag() restyles the net-worth line later.
    m_lineWidth = double(m_store.preferences().integerValue(QStringLiteral("nwLineWidth")).value_or(1) + 1);
    applyLineWidths();
}

void LineChartViewController::plotSymbolSettingChanged()
{
    // The model's flag has to change before setSymbolSize(), which asks the model for the size.
    m_model.setShowPlotSymbols(m_store.preferences().boolValue(QStringLiteral("nwShowSymbols")).value_or(true));
    setSymbolSize();
    m_hostView->graph().reloadData();
}

// The scale selects a window of months over the series already held, so the model is not reloaded;
// reloadAndRedraw() fetches the new window through configureAxes(). The value stored is the one
// the model holds after setTimeScale(), not the raw argument, so the next chart starts with what
// this one shows.
void LineChartViewController::timeScaleChanged(int scale)
{
    m_model.setTimeScale(scale);
    m_store.preferences().setValue(QStringLiteral("dateRange"), m_model.timeScale());
    closeChartInfoViewWithReloadData(false);
    reloadAndRedraw();
}

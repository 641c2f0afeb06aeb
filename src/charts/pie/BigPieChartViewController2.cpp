/*
 * Runs a page of six donuts, one to a tab, whose charts pull their counts, values, fills and
 * labels from one shared model. New data and single-tag choices go through nwDataReFetchedHandler,
 * which reads the current log item, resets the donuts, fits their radii, then reloads the graphs
 * and rebuilds the legends. Tabs, hosts and charts share the Pie value as their index, so their
 * order must agree. Widgets come first in construction, then observers, then charts, and two flags
 * hold back handlers that fire before the page is ready.
 */
#include "charts/pie/BigPieChartViewController2.h"

#include "charts/pie/BigPieChartView.h"
#include "model/NWData.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "plot/GraphHostView.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NWColoredRotationView_A.h"
#include "widgets/NWColoredRotationView_L.h"
#include "widgets/NWColoredRotationView_NW.h"
#include "widgets/NamedColors.h"
#include "widgets/SegmentedControl.h"
#include "widgets/StaleUntilShown.h"
#include "widgets/ZududerGraphHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString FontFamily = QStringLiteral("DejaVu Sans");
// Length of the net-worth donut's fade-in, in milliseconds.
constexpr int FadeMs = 1500;
// The donut is asked to fill its host's height (or width, where that is less): its labels
// then take from it only the room they need (down to a floor, PieChart). The hole is 40 %
// of its diameter.
constexpr double RadiusOfHeight = 0.5;
constexpr double HoleDivisor = 2.5;

// A host of 400 by 300 gives 0.5 × 300 = 150, from which viewHasResized makes a hole of radius 150
// / 2.5 = 60.
double askedRadius(const QWidget *host)
{
    return RadiusOfHeight * std::min(host->height(), host->width());
}

// The title is passed through localized for the tab; the identifier is used as it stands to name
// the container, the host and the chart.
struct TabInfo {
    const char *title;
    const char *identifier;
};
// Indexed by Pie, so the rows must keep the order of that enum.
constexpr TabInfo Tabs[PieChartModel::PieCount] = {
    {"Net Worth", "networth"},         {"Assets", "assets"}, {"Liabilities", "liabilities"},
    {"Single Tag", "singletag"}, {"Tags", "tagsdistribution"}, {"Types", "types"},
};
} // namespace

BigPieChartViewController2::BigPieChartViewController2(QWidget *parent)
    : BigPieChartViewController2(NWData::shared(), parent)
{
}

BigPieChartViewController2::BigPieChartViewController2(NWData &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_model(store, store.preferences())
{
    buildView();
    registerObservers();
    reloadTags();
    // Ticking the box emits toggled, so showLegendChanged can run already here; it needs the hosts
    // from buildView but not the charts.
    m_legendCheck->setChecked(m_model.showLegends());
    m_model.getCurrentLogItem();
    configureGraph();
    configureChart();
    // The charts exist from here on, so resizes and palette changes may now reach them.
    m_isInitialized = true;
    // Settings and data of every graph, then the legends.
    m_model.loadPieChartSettings();
    m_labelCtl->setSelectedSegment(m_model.pieChartLabelStyle());
    // The first fill takes the same path as a later data change, so both leave the page in the
    // same state.
    nwDataReFetchedHandler();
    // Until this is set, singleTagSelectedTagChanged ignores changes, so setting up the page
    // cannot alter the stored tag.
    m_initDone = true;
}

BigPieChartViewController2::~BigPieChartViewController2()
{
    // The observers capture this, so they must be gone before the members they use.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The popover is deleted with the page's children, after the page's members are gone;
    // its close block must not reach back into them then.
    if (m_pointAnnotationPopover)
        m_pointAnnotationPopover->setDidCloseBlock({});
}

QWidget *BigPieChartViewController2::rotationView(Pie pie) const
{
    // Only the net-worth, asset and liability donuts sit in rotation views; the other three have
    // plain containers, and the answer for them is null.
    return pie <= PieChartModel::LiabilityPie ? m_rotationViews[pie] : nullptr;
}

QWidget *BigPieChartViewController2::makeTab(QWidget *container, Pie pie, QWidget *controls)
{
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(8, 8, 8, 8);
    if (controls)
        layout->addWidget(controls);
    m_hosts[pie] = new ZududerGraphHost(container);
    m_hosts[pie]->setObjectName(QString::fromLatin1(Tabs[pie].identifier) + QStringLiteral("Host"));
    // The page (or the tab) shows at once, its pie drawn in the turn after: the showing's turn
    // then holds either the page's frame or the pie, not both.
    m_hosts[pie]->setFirstDrawnInATurnOfItsOwn(true);
    layout->addWidget(m_hosts[pie], 1);
    container->setObjectName(QString::fromLatin1(Tabs[pie].identifier));
    // The tab widget takes over the container, which the callers create without a parent. The new
    // tab's index is the number of earlier calls, so makeTab has to be called in Pie order.
    m_tabs->addTab(container, platform::localized(Tabs[pie].title));
    return container;
}

void BigPieChartViewController2::buildView()
{
    setMinimumSize(520, 420);
    m_view = new BigPieChartView(this);
    auto *outer = new QVBoxLayout(m_view);
    outer->setContentsMargins(12, 12, 12, 8);
    m_tabs = new QTabWidget(m_view);
    outer->addWidget(m_tabs, 1);

    m_rotationViews = {new NWColoredRotationView_NW, new NWColoredRotationView_A, new NWColoredRotationView_L};
    // The loop value picks both the rotation view and the Pie, so the views above must be listed
    // as net worth, assets, liabilities.
    for (int pie = PieChartModel::NetWorthPie; pie <= PieChartModel::LiabilityPie; ++pie)
        makeTab(m_rotationViews[pie], Pie(pie));

    auto *controls = new QWidget;
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    m_compareCtl = new QComboBox(controls);
    m_tagCtl = new QComboBox(controls);
    m_tagCtl->setMinimumContentsLength(14);
    // The menu's width follows the 14 characters set above and not its longest entry, so a long
    // tag name cannot stretch the row.
    m_tagCtl->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    row->addWidget(new QLabel(platform::localized("Tag:"), controls));
    row->addWidget(m_tagCtl);
    row->addSpacing(12);
    row->addWidget(new QLabel(platform::localized("Compare with:"), controls));
    row->addWidget(m_compareCtl);
    row->addStretch(1);
    makeTab(new QWidget, PieChartModel::SingleTagPie, controls);
    makeTab(new QWidget, PieChartModel::TagPie);
    makeTab(new QWidget, PieChartModel::TypePie);
    // currentIndexChanged also fires when code changes the menu, so m_fillingMenus separates the
    // user's choice from a refill.
    connect(m_compareCtl, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_fillingMenus)
            singleTagCompareTypeChanged(index);
    });
    connect(m_tagCtl, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_fillingMenus)
            singleTagSelectedTagChanged(index);
    });
    // A tab page that has not been in front may not have its final size yet, so the radii are
    // fitted again on each switch.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { viewHasResized(); });

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 4, 0, 0);
    bottom->addWidget(new QLabel(platform::localized("Category labels:"), m_view));
    m_labelCtl = new SegmentedControl(
        {platform::localized("None"), platform::localized("Amount"), platform::localized("Percent")}, m_view);
    bottom->addWidget(m_labelCtl);
    bottom->addSpacing(16);
    m_legendCheck = new QCheckBox(platform::localized("Show legends"), m_view);
    bottom->addWidget(m_legendCheck);
    bottom->addStretch(1);
    m_printButton = new QToolButton(m_view);
    m_printButton->setIcon(ImageStateButton::image(QStringLiteral("PrintN")));
    m_printButton->setToolTip(platform::localized("Print chart"));
    m_printButton->setAutoRaise(true);
    m_printButton->hide();
    m_copyButton = new QToolButton(m_view);
    m_copyButton->setIcon(ImageStateButton::image(QStringLiteral("DocumentN")));
    m_copyButton->setToolTip(platform::localized("Copy chart to clipboard"));
    m_copyButton->setAutoRaise(true);
    m_copyButton->hide();
    bottom->addWidget(m_printButton);
    bottom->addWidget(m_copyButton);
    outer->addLayout(bottom);
    connect(m_labelCtl, &SegmentedControl::selectionChanged, this, &BigPieChartViewController2::categoryDisplayModeChanged);
    connect(m_legendCheck, &QCheckBox::toggled, this, &BigPieChartViewController2::showLegendChanged);
    // The buttons act on the chart of the tab in front.
    connect(m_printButton, &QToolButton::clicked, this, [this] { printChart(Pie(m_tabs->currentIndex())); });
    connect(m_copyButton, &QToolButton::clicked, this, [this] { copyChartToClipboard(Pie(m_tabs->currentIndex())); });
}

void BigPieChartViewController2::registerObservers()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    auto on = [this, &center](const char *name, std::function<void(const platform::Notification &)> handler) {
        center.addObserver(this, QString::fromLatin1(name), std::move(handler));
    };
    // A page the window is not showing is made afresh as it shows.
    auto *dataChange = new StaleUntilShown(this, [this] { nwDataReFetchedHandler(); });
    on("dataReFetched", [dataChange](const auto &) { dataChange->changed(); });
    // These handlers act at once, even on a hidden page; only the data reload above is put off.
    // Each rotation view has its own notification name, which tells the handler which donut to
    // turn.
    on("PieRotation_NW", [this](const auto &n) { pieChartRotated(PieChartModel::NetWorthPie, n); });
    on("PieRotation_A", [this](const auto &n) { pieChartRotated(PieChartModel::AssetPie, n); });
    on("PieRotation_L", [this](const auto &n) { pieChartRotated(PieChartModel::LiabilityPie, n); });
    on("BigPieChartViewResized", [this](const auto &) { viewHasResized(); });
    on("ZududerMouseHit", [this](const auto &n) { mouseHit(n); });
    on("CustmAppearanceChanged", [this](const auto &) { colorSchemeChanged(); });
    // Saving or deleting a tag refills the menus but does not reload the donuts.
    on("TagRecordSave", [this](const auto &) { reloadTags(); });
    on("TagDelete", [this](const auto &) { reloadTags(); });
}

void BigPieChartViewController2::setPrintHandler(ChartOutput handler)
{
    m_print = std::move(handler);
    // As with copying, an empty handler hides the button again.
    m_printButton->setVisible(bool(m_print));
}

void BigPieChartViewController2::setCopyHandler(ChartOutput handler)
{
    m_copy = std::move(handler);
    m_copyButton->setVisible(bool(m_copy));
}

void BigPieChartViewController2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page has no layout of its own, so m_view is fitted by hand; the layout inside it does
    // the rest.
    m_view->setGeometry(rect());
}

void BigPieChartViewController2::changeEvent(QEvent *event)
{
    // A desktop appearance change reaches a page inside a window as its own palette change;
    // one that leaves it light or dark as it was changes none of its colours.
    const bool appearance = event->type() == QEvent::ApplicationPaletteChange ||
                            (event->type() == QEvent::PaletteChange && NamedColors::isDark(this) != m_appliedDark);
    // Before the charts exist there is nothing to restyle, and configureGraph applies the current
    // colours itself.
    if (appearance && m_isInitialized)
        colorSchemeChanged();
    QWidget::changeEvent(event);
}

// ---- graphs and pies ---------------------------------------------------------------------

void BigPieChartViewController2::configureGraph()
{
    for (int p = 0; p < PieChartModel::PieCount; ++p) {
        const Pie pie = Pie(p);
        Graph &graph = m_hosts[pie]->graph();
        graph.paddings = QMarginsF(0, 0, 0, 0);
        graph.xAxis().hidden = true;
        graph.yAxis().hidden = true;
        // The graph owns the chart and m_pies only points to it, so the pointers are good as long
        // as the hosts live.
        auto *chart = graph.addPlot(std::make_unique<PieChart>(QString::fromLatin1(Tabs[pie].identifier)));
        m_pies[pie] = chart;
        // pie is captured by value, so each chart keeps asking for its own data after the loop has
        // moved on. The field number is ignored, as a slice has just one value.
        chart->setDataSource([this, pie] { return m_model.numberOfRecords(pie); },
                             [this, pie](int, int index) { return m_model.value(pie, index); });
        chart->setFillSource([this, pie](int index) { return m_model.sliceFill(pie, index); });
        chart->setLabelSource([this, pie](int index) { return m_model.labelText(pie, index); });
        chart->setSliceTouchDown([this, pie](int index) { sliceTouchDown(pie, index); });
        chart->setSliceWasSelected([this, pie](int index) { sliceWasSelected(pie, index); });
        chart->setCenterAnchor(QPointF(0.5, 0.5));
        chart->setSliceDirection(PieChart::Direction::Clockwise);
        chart->setLabelOffset(5);
        chart->setLabelRotationRelativeToRadius(true);
        chart->setKeepsLabelsInside(true);
        // A faint light shadow down and to the right of every label, and the rim darkened
        // by a thin radial shade over its last 3 %.
        chart->setLabelShadow({QPointF(1, -1), QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.25f)});
        chart->setOverlayFill(Fill::fromRadialGradient(QColor::fromRgbF(0, 0, 0, 0), 0.97,
                                                       QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.3f), 1.0));
    }
    // Runs after the loop, when m_pies is filled, so one call styles all the charts.
    applyTextStyles();
}

void BigPieChartViewController2::applyTextStyles()
{
    TextStyle style;
    style.fontFamily = FontFamily;
    style.fontSize = 14;
    style.weight = QFont::Normal;
    // Remembered so that changeEvent can tell a palette change that flips light and dark from one
    // that does not.
    m_appliedDark = NamedColors::isDark(this);
    style.color = NamedColors::color(QStringLiteral("SecondaryText"), m_appliedDark);
    for (PieChart *chart : m_pies)
        if (chart)
            chart->setLabelTextStyle(style);
}

void BigPieChartViewController2::configureChart()
{
    // The donuts are made anew: back at their start angles, the net-worth donut fading in.
    closeChartInfoView();
    m_currentPlot = -1;
    for (int p = 0; p < PieChartModel::PieCount; ++p) {
        const Pie pie = Pie(p);
        PieChart *chart = m_pies[pie];
        // Only the outer radius is set here; the hole is set in viewHasResized, which the data and
        // colour handlers therefore call right after this.
        chart->setPieRadius(askedRadius(m_hosts[pie]));
        chart->setStartAngle(m_model.startAngle(pie));
        if (pie == PieChartModel::NetWorthPie) {
            // Made transparent at once, so the donut does not show at full strength before the
            // animation's first step. The fade replays whenever the charts are reset, on a data
            // change or a new colour scheme alike.
            chart->setOpacity(0.0);
            PlotAnimation::animate(m_hosts[pie], 0.0, 1.0, FadeMs, [chart](double v) { chart->setOpacity(v); });
        } else {
            chart->setOpacity(1.0);
        }
    }
}

void BigPieChartViewController2::viewHasResized()
{
    // Resize notifications and tab changes can arrive while the page is being built, when m_pies
    // does not yet hold the charts used below.
    if (!m_isInitialized)
        return;
    for (int p = 0; p < PieChartModel::PieCount; ++p) {
        const double radius = askedRadius(m_hosts[p]);
        m_pies[p]->setPieRadius(radius);
        m_pies[p]->setPieInnerRadius(radius / HoleDivisor);
    }
    // The legends do not depend on the size: they are made with the data, not here.
}

void BigPieChartViewController2::configureLegend()
{
    const bool show = m_model.showLegends();
    TextStyle text;
    text.fontFamily = FontFamily;
    text.fontSize = 12;
    text.color = NamedColors::color(QStringLiteral("SecondaryText"), this);
    for (int p = 0; p < PieChartModel::PieCount; ++p) {
        const Pie pie = Pie(p);
        Graph &graph = m_hosts[pie]->graph();
        // Switching legends off removes them from the graphs, and each graph must be redrawn to
        // lose the old one.
        if (!show) {
            graph.legend.reset();
            graph.setNeedsDisplay();
            continue;
        }
        Legend legend;
        legend.textStyle = text;
        legend.swatchSize = 11;
        legend.margin = 10;
        legend.corner = Qt::AlignTop | Qt::AlignRight;
        for (int i = 0; i < m_model.legendRowCount(pie); ++i) {
            // A row without a title is left out but i still counts it, so title and fill always
            // belong to the same slice index.
            const std::optional<QString> title = m_model.legendTitle(pie, i);
            if (!title)
                continue;
            const std::optional<Fill> fill = m_model.sliceFill(pie, i);
            // Gray stays when the slice has no fill. A swatch is a single colour, so a gradient is
            // represented by its end colour.
            QColor swatch = Qt::gray;
            if (fill)
                swatch = fill->kind == Fill::Kind::Gradient ? fill->gradientEnd : fill->color;
            legend.entries.append({*title, swatch});
        }
        // The whole legend is replaced, so entries from an earlier call cannot pile up.
        graph.legend = legend;
        graph.setNeedsDisplay();
    }
}

void BigPieChartViewController2::upateChart(bool negative)
{
    // The model gets the sign before the reload, because the charts query the model while
    // reloading.
    m_model.setHasNegativeNW(negative);
    // Kept for colorSchemeChanged, which redraws without reading the log item again.
    m_lastNegative = negative;
    reloadAndRedraw();
}

void BigPieChartViewController2::reloadAndRedraw()
{
    for (ZududerGraphHost *host : m_hosts)
        host->graph().reloadData();
    configureLegend();
}

// ---- life cycle --------------------------------------------------------------------------

void BigPieChartViewController2::nwDataReFetchedHandler()
{
    // Read first, because the steps below draw from the model. The returned net worth also gives
    // the sign: -250 counts as negative, 0 does not.
    const double nw = m_model.getCurrentLogItem();
    configureChart();
    viewHasResized();
    upateChart(nw < 0.0);
}

void BigPieChartViewController2::colorSchemeChanged()
{
    // Label colours are renewed before the charts are reset and reloaded; the legends pick up
    // theirs in configureLegend at the end. The data have not changed, so the last known sign is
    // used again.
    applyTextStyles();
    configureChart();
    viewHasResized();
    upateChart(m_lastNegative);
}

void BigPieChartViewController2::reloadTags()
{
    // The model goes first, since the menu takes its titles and its selected index from it.
    m_model.reloadTags();
    refillMenus();
}

void BigPieChartViewController2::refillMenus()
{
    // Filling the menus is not a choice of the user's.
    m_fillingMenus = true;
    // Clearing sends index -1 and the first item added sends 0; without the flag either would
    // replace the stored choice before it is restored below.
    m_compareCtl->clear();
    m_compareCtl->addItems(PieChartModel::compareTypeTitles());
    m_compareCtl->setCurrentIndex(m_model.singleTagCompareTypeIndex());
    m_tagCtl->clear();
    m_tagCtl->addItems(m_model.tagTitles());
    m_tagCtl->setCurrentIndex(m_model.singleTagSelectedTagIndex());
    m_fillingMenus = false;
}

void BigPieChartViewController2::singleTagCompareTypeChanged(int index)
{
    // Stored before the reload, so that the donuts are drawn from the new choice.
    m_model.setSingleTagCompareTypeIndex(index);
    nwDataReFetchedHandler();
}

void BigPieChartViewController2::singleTagSelectedTagChanged(int index)
{
    if (!m_initDone)
        return;
    m_model.singleTagSelectedTagChanged(index);
    nwDataReFetchedHandler();
}

void BigPieChartViewController2::categoryDisplayModeChanged(int type)
{
    m_model.setAmountLabelDisplayType(type);
    // A new label type reloads only the asset and liability donuts; radii, start angles and
    // legends stay as they are.
    m_hosts[PieChartModel::AssetPie]->graph().reloadData();
    m_hosts[PieChartModel::LiabilityPie]->graph().reloadData();
}

void BigPieChartViewController2::showLegendChanged(bool show)
{
    // configureLegend reads the setting from the model, so it is stored first. The slices do not
    // change, so no graph data are reloaded.
    m_model.setShowLegends(show);
    configureLegend();
}

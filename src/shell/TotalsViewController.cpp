#include "shell/TotalsViewController.h"

#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "platform/WindowLiveResize.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "shell/TotalsBarChart.h"
#include "shell/TotalsTitleField.h"
#include "shell/TotalsWelcomeView.h"
#include "widgets/FreePopover.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NWColoredRotationView.h"
#include "widgets/NamedColors.h"
#include "widgets/PopoverController.h"
#include "widgets/SaveProgress.h"
#include "widgets/ZududerGraphHost.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {
// The donut's radius as a share of its host's height, by occasion: first drawn, labels with
// names (which need room beyond the rim), labels without, after the divider moved.
constexpr double RadiusAtStart = 0.75 * 0.5;
constexpr double RadiusWithNames = 0.55 * 0.5;
constexpr double RadiusWithoutNames = 0.65 * 0.5;
constexpr double RadiusAfterResize = 0.6 * 0.5;
} // namespace

TotalsViewController::TotalsViewController(QWidget *parent)
    : TotalsViewController(NWData::shared(), parent)
{
}

TotalsViewController::TotalsViewController(NWData &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_preferences(store.preferences())
    , m_donut(store, store.preferences(), m_colors)
    , m_measure(&TotalsTitleLine::measureWithFonts)
{
    setObjectName(QStringLiteral("totalsPanel"));
    buildView();
    // The colours themselves are made once, by the first load of the settings and data below.
    m_colors.setGreenOrRedShadeColorScheme(TotalsColorTables::shadeSchemeFromPreferences(m_preferences));
    registerObservers();
    configureGraph();
    configureChart();
    m_isInitialized = true;
    applyChartSettings();
    // The colours and the charts' data are made as the panel first shows: a panel made before
    // the window shows would otherwise make them again for the archive's load and for the
    // appearance set at start.
    m_refreshOnShow = true;
    setNWTitleValues(false);
}

TotalsViewController::~TotalsViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Popovers live on in the window's overlay; they must not call back into a gone panel.
    if (m_pointAnnotationPopover)
        m_pointAnnotationPopover->setDidCloseBlock({});
    if (m_menuPopover)
        m_menuPopover->setDidCloseBlock({});
}

void TotalsViewController::buildView()
{
    setMinimumSize(420, 200);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_base = new NWColoredRotationView(this);
    m_base->setObjectName(QStringLiteral("totalsBaseView"));
    outer->addWidget(m_base);

    auto *layout = new QVBoxLayout(m_base);
    layout->setContentsMargins(8, 6, 8, 4);
    layout->setSpacing(2);
    m_title = new TotalsTitleField(m_base);
    m_title->installEventFilter(this);
    layout->addWidget(m_title);

    auto *charts = new QHBoxLayout;
    charts->setSpacing(6);
    m_hostView = new ZududerGraphHost(m_base);
    m_hostView->setObjectName(QStringLiteral("totalsPieHost"));
    m_hostView->setMinimumSize(160, 150);
    m_hostView->installEventFilter(this);
    charts->addWidget(m_hostView, 2);
    // The four-year bars take the rest of the row.
    m_barSlot = new QWidget(m_base);
    m_barSlot->setObjectName(QStringLiteral("totalsBarSlot"));
    auto *slotLayout = new QVBoxLayout(m_barSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    m_bars = new TotalsBarChart(m_barSlot);
    m_bars->setObjectName(QStringLiteral("totalsBarHost"));
    slotLayout->addWidget(m_bars);
    charts->addWidget(m_barSlot, 3);
    layout->addLayout(charts, 1);
    // The stacked layers wear the donut's colours.
    m_bars->setColorProvider([this](const QString &categoryID, bool asset) {
        if (categoryID == TotalsBarChartModel::AllOtherPlotIdentifier)
            return m_donut.mergedSliceColor();
        return m_colors.categoryColor(categoryID, asset);
    });
    // One value popover at a time, the donut's or the bars'.
    connect(m_bars, &TotalsBarChart::valuePopoverShown, this, [this] { closeChartInfoView(); });
    m_bars->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_bars, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showChartMenu(at, m_bars); });

    m_menuButton = new ImageStateButton(m_hostView);
    m_menuButton->setObjectName(QStringLiteral("totalsMenuButton"));
    m_menuButton->setSingleImage(QStringLiteral("MenuN"), QStringLiteral("MenuH"));
    m_menuButton->setToolTip(platform::localized("Show chart menu"));
    m_menuButton->setGeometry(4, 4, 23, 23);
    // The donut's labels leave the button over it clear.
    m_hostView->graph().labelsKeepClear = {QRectF(m_menuButton->geometry())};
    connect(m_menuButton, &QAbstractButton::clicked, this, &TotalsViewController::chartMenuHandler);

    m_hostView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_hostView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showChartMenu(at, m_hostView); });
}

void TotalsViewController::registerObservers()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    auto on = [this, &center](const char *name, std::function<void(const platform::Notification &)> handler) {
        center.addObserver(this, QString::fromLatin1(name), std::move(handler));
    };
    on("dataReFetched", [this](const auto &) {
        if (!refreshWhenShown())
            nwDataReFetchedHandler();
    });
    on("PieRotation", [this](const auto &n) { pieChartRotated(n); });
    on("PieChartSettingsChange", [this](const auto &) {
        if (!refreshWhenShown())
            pieChartSettingsChange();
    });
    on("ZududerMouseHit", [this](const auto &n) { mouseHit(n); });
    on("GoalSettingsChange", [this](const auto &n) { goalSettingsChanged(n); });
    on("ColorSchemaSettingsChange", [this](const auto &) { colorSchemaSettingsChange(); });
    on("CustmAppearanceChanged", [this](const auto &) { darkModeChanged(); });
}

void TotalsViewController::setTitleMeasure(TotalsTitleLine::Measure measure)
{
    m_measure = measure ? std::move(measure) : TotalsTitleLine::Measure(&TotalsTitleLine::measureWithFonts);
    setNWTitleValues(true);
}

// ---- title line and goal ----------------------------------------------------------------

void TotalsViewController::titleResized()
{
    // Fitting the line tries a handful of sizes, each a font made at its first use: while
    // the window's edge is dragged the line keeps its size, and it is fitted to the width
    // the drag ends at.
    platform::WindowLiveResize *live = platform::WindowLiveResize::of(this);
    if (!live || !live->isResizing() || !isVisible()) {
        setNWTitleValues(true);
        return;
    }
    if (std::exchange(m_titleRefitQueued, true))
        return;
    connect(live, &platform::WindowLiveResize::settled, this, [this] {
        m_titleRefitQueued = false;
        setNWTitleValues(true);
    }, Qt::SingleShotConnection);
}

void TotalsViewController::setNWTitleValues(bool showGoal)
{
    const QLX_ModelPtr &model = m_store.appData();
    const QLX_NWLogPtr current = model ? model->currentLog() : nullptr;
    TotalsTitleLine::Values values;
    if (current) {
        values.assets = current->assets().value_or(0.0);
        values.liabilities = current->liabilities().value_or(0.0);
        // Computed, not the stored net worth, so that the line always adds up.
        values.netWorth = values.assets - values.liabilities;
    }
    values.goalDistance = TotalsTitleLine::goalDistance(showGoal, m_store, m_preferences, values.netWorth);
    const QList<TotalsTitleLine::Run> runs = TotalsTitleLine::runs(values);
    const TotalsTitleLine::Fitted line = TotalsTitleLine::fitted(runs, m_title->width(), m_measure);
    m_title->setRuns(line.runs, line.pointSize);
    m_title->setToolTip(line.shortened ? TotalsTitleLine::plainText(runs) : QString());
}

double TotalsViewController::getNWGoalAmount() const
{
    return TotalsTitleLine::goalAmount(m_store, m_preferences);
}

void TotalsViewController::goalSettingsChanged(const platform::Notification &notification)
{
    setNWTitleValues(true);
    // The line chart's settings post the new goal with the change; switching the goal line
    // on or off posts none, and there is nothing to save then.
    if (notification.object.isValid())
        saveGoal();
}

void TotalsViewController::saveGoal()
{
    // Every screen already follows the goal change itself; a full reload would only close
    // the settings the user is typing into. A failed save is shown over the panel.
    SaveProgress::saveQuietly(this);
}

// ---- colours, settings, data -------------------------------------------------------------

void TotalsViewController::setColorDictionary()
{
    m_colors.setColorDictionary(m_store);
}

bool TotalsViewController::refreshWhenShown()
{
    if (isVisible())
        return false;
    m_refreshOnShow = true;
    return true;
}

void TotalsViewController::colorSchemaSettingsChange()
{
    m_colors.setGreenOrRedShadeColorScheme(TotalsColorTables::shadeSchemeFromPreferences(m_preferences));
    if (!refreshWhenShown())
        pieChartSettingsChange();
}

void TotalsViewController::darkModeChanged()
{
    // The slices' colours and the data do not follow the appearance; the labels' colour does.
    applyLabelStyle();
    m_hostView->graph().setNeedsDisplay();
}

void TotalsViewController::changeEvent(QEvent *event)
{
    if (NamedColors::isPaletteChange(event) && m_isInitialized)
        darkModeChanged();
    QWidget::changeEvent(event);
}

void TotalsViewController::applyChartSettings()
{
    m_donut.loadPieChartSettings();
    m_colors.setColorArrayForDisplayType(m_donut.pieChartType());
    applyLabelStyle();
}

void TotalsViewController::pieChartSettingsChange()
{
    m_refreshOnShow = false;
    applyChartSettings();
    // Makes the colour dictionary for the new colour array along with the data.
    nwDataReFetchedHandler();
    setDonutRadius(m_donut.displayCategoryNameInLabel() ? RadiusWithNames : RadiusWithoutNames);
    m_hostView->graph().reloadData();
    m_hostView->graph().legend.reset();
}

void TotalsViewController::nwDataReFetchedHandler()
{
    const QLX_ModelPtr &model = m_store.appData();
    const QLX_NWLogPtr current = model ? model->currentLog() : nullptr;
    const double nw = current ? current->assets().value_or(0.0) - current->liabilities().value_or(0.0) : 0.0;
    setColorDictionary();
    upateChart(nw < 0.0);
    setNWTitleValues(true);
}

void TotalsViewController::upateChart(bool negative)
{
    m_donut.setHasNegativeNW(negative);
    m_donut.reload();
    // New labels may need another radius.
    setDonutRadius(m_radiusShare);
    m_hostView->graph().reloadData();
    // With too many categories for a layer each, the bars keep the donut's slices.
    QSet<QString> ownLayers;
    for (const QLX_CategoryLogPtr &log : m_donut.categorySlices())
        if (log->categoryID())
            ownLayers.insert(*log->categoryID());
    m_bars->reload(m_donut.pieChartType(), ownLayers);
}

GraphHostView *TotalsViewController::hostViewB() const
{
    return m_bars->hostView();
}

void TotalsViewController::resizedSplit()
{
    if (!m_pieChart)
        return;
    setDonutRadius(RadiusAfterResize);
}

void TotalsViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_isInitialized)
        showFirstStartForm();
}

void TotalsViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_refreshOnShow)
        pieChartSettingsChange();
    // Once the window has its size: the welcome stands in the middle of its top.
    QTimer::singleShot(0, this, &TotalsViewController::showFirstStartForm);
}

bool TotalsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_isInitialized) {
        if (watched == m_title)
            titleResized();
        else if (watched == m_hostView)
            resizedSplit();
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the donut ---------------------------------------------------------------------------

void TotalsViewController::configureGraph()
{
    Graph &graph = m_hostView->graph();
    graph.paddings = QMarginsF(0, 0, 0, 0);
    graph.xAxis().hidden = true;
    graph.yAxis().hidden = true;
    graph.setTitle(QString());
    graph.legend.reset();
}

void TotalsViewController::setDonutRadius(double shareOfHeight)
{
    m_radiusShare = shareOfHeight;
    // The donut is asked for its share of the height; its labels take from it only the
    // room they need (the pie lays them out, shortening names before figures), so a long
    // label no longer shrinks it to a dot.
    const double radius =
        std::min(m_hostView->height() * shareOfHeight, std::min(m_hostView->width(), m_hostView->height()) / 2.0);
    m_pieChart->setPieRadius(radius);
    m_pieChart->setPieInnerRadius(radius / 3.0);
}

TextStyle TotalsViewController::donutLabelStyle() const
{
    TextStyle style;
    style.fontFamily = QStringLiteral("DejaVu Sans Condensed");
    style.fontSize = 10;
    style.weight = QFont::Normal;
    style.color = NamedColors::color(QStringLiteral("SecondaryText"), this);
    return style;
}

void TotalsViewController::applyLabelStyle()
{
    m_pieChart->setLabelTextStyle(donutLabelStyle());
}

void TotalsViewController::configureChart()
{
    Graph &graph = m_hostView->graph();
    m_pieChart = graph.addPlot(std::make_unique<PieChart>(QStringLiteral("TotalsPie")));
    m_pieChart->setDataSource([this] { return m_donut.numberOfRecords(); },
                              [this](int, int index) { return m_donut.value(index); });
    m_pieChart->setFillSource([this](int index) { return m_donut.sliceFill(index); });
    m_pieChart->setLabelSource([this](int index) { return m_donut.labelText(index); });
    m_pieChart->setSliceTouchDown([this](int) { m_dragging = true; });
    m_pieChart->setSliceWasSelected([this](int index) { sliceWasSelected(index); });
    setDonutRadius(RadiusAtStart);
    m_pieChart->setCenterAnchor(QPointF(0.5, 0.5));
    m_pieChart->setStartAngle(std::numbers::pi / 4.0);
    m_pieChart->setSliceDirection(PieChart::Direction::Clockwise);
    m_pieChart->setLabelOffset(5);
    m_pieChart->setLabelRotationRelativeToRadius(true);
    m_pieChart->setKeepsLabelsInside(true);
    // Many categories give the donut thin slices side by side.
    m_pieChart->setMovesCrowdedLabels(true);
    // A dark rim over the last 3 % of the radius.
    m_pieChart->setOverlayFill(Fill::fromRadialGradient(QColor::fromRgbF(0, 0, 0, 0), 0.97,
                                                        QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.3f), 1.0));
    applyLabelStyle();

    // Fades in, its hole opening and the donut swinging round once it is there.
    PieChart *chart = m_pieChart;
    chart->setOpacity(0.0);
    PlotAnimation::animate(m_hostView, 0.0, 1.0, 1500, [chart](double v) { chart->setOpacity(v); });
    // The hole as a share of the radius in force, which a resize may change meanwhile.
    PlotAnimation::animate(m_hostView, 1.0 / 7.0, 1.0 / 3.0, 800,
                           [chart](double v) { chart->setPieInnerRadius(chart->pieRadius() * v); });
    PlotAnimation::animate(m_hostView, 0.0, std::numbers::pi / 2.0, 1200, [chart](double v) { chart->setStartAngle(v); },
                           QEasingCurve::OutBounce, 250);
}

// The summary page of NWPrintViewController: the figures, the two pictures and the live
// history chart with its axes (the rules are NWSummaryChartRules').
#include "reports/NWPrintViewController.h"

#include "charts/line/LineChartAxes.h"
#include "charts/line/LineChartColors.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "plot/Graph.h"
#include "plot/GraphHostView.h"
#include "plot/PlotAnimation.h"
#include "plot/ScatterPlot.h"
#include "reports/NWSummaryChartRules.h"
#include "widgets/ImageStateButton.h"

#include <QColorSpace>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using LineChartColors::rgba;

// layoutToolbar uses this both as the bar's height and as the top of the content below it, so the
// two meet without a gap.
constexpr int ToolbarHeight = 50;
constexpr int FadeMs = 1500;
// Both the fixed size of the two picture labels and the box setPieChartImage scales into. Sharing
// one value keeps a scaled picture from being cut off by its label.
const QSize PictureSize(200, 140);
const QString FontFamily = QStringLiteral("DejaVu Sans");

// `grey` goes to all three colour channels, from 0 for black to 1 for white: the axis texts use
// 0.3 and the chart title the paler 0.5.
TextStyle lightText(double size, double grey)
{
    TextStyle style;
    style.fontFamily = FontFamily;
    style.fontSize = size;
    style.color = rgba(grey, grey, grey, 1.0);
    return style;
}

// Works on its own copy, so the caller's colour keeps its alpha. `alpha` runs from 0 to 1.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

QLabel *figureLabel(QWidget *parent, const QString &name, bool strong = false)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    if (strong) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

// The order of the steps matters. buildView makes the host view that initPlot draws in, and the
// kind, line width and area setting must be read before initPlot, because configurePlots applies
// them once as it creates the plots. The series is fetched last, when there are plots to show it.
NWPrintViewController::NWPrintViewController(NWData &store, platform::NotificationCenter &center, QWidget *parent)
    : QWidget(parent)
    , m_center(center)
    , m_model(store, store.preferences(), platform::Clock::current())
{
    setObjectName(QStringLiteral("NWPrintViewController"));
    buildView();

    loadChartTypeSettings();
    // The goal line: off with no goal, then the preference and the archive's or the
    // preferences' goal.
    m_model.setShowNWGoal(false);
    m_model.loadShowGoal();
    m_model.getNWGoalAmount();
    const platform::Preferences &preferences = store.preferences();
    const std::optional<qint64> width = preferences.integerValue(QStringLiteral("nwLineWidth"));
    m_lineWidth = width ? double(*width + 1) : 3.0;
    m_areaFill = preferences.boolValue(QStringLiteral("nwShowArea")).value_or(true);

    // The point list is still empty here, so this sets up plots and axes without data; the next
    // call fills them.
    initPlot();
    nwDataReFetchedHandler();
}

NWPrintViewController::~NWPrintViewController() = default;

void NWPrintViewController::buildView()
{
    // A hidden widget gets its resize event only before it is shown, which is why this method ends
    // by calling layoutToolbar itself.
    resize(720, 760);
    setAutoFillBackground(true);
    // The colours are set here and not taken from the desktop theme, so the page stays dark on
    // white whatever theme is in use. Child labels inherit the text colour.
    QPalette page = palette();
    page.setColor(QPalette::Window, Qt::white);
    page.setColor(QPalette::WindowText, rgba(0.2, 0.2, 0.2, 1.0));
    setPalette(page);

    m_toolbarView = new QWidget(this);
    m_toolbarView->setObjectName(QStringLiteral("toolbarView"));
    m_toolbarView->setAutoFillBackground(true);
    QPalette bar = m_toolbarView->palette();
    bar.setColor(QPalette::Window, rgba(0.93, 0.93, 0.94, 1.0));
    m_toolbarView->setPalette(bar);
    m_closeButton = new QToolButton(m_toolbarView);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setText(platform::localized("Close"));
    m_closeButton->setAutoRaise(true);
    connect(m_closeButton, &QToolButton::clicked, this, &NWPrintViewController::closePressed);
    auto *title = new QLabel(platform::localized("Net Worth Summary"), m_toolbarView);
    title->setObjectName(QStringLiteral("toolbarTitle"));
    title->setAlignment(Qt::AlignCenter);

    // Despite its name the print button: the title bar's image set, "Print now".
    m_lockButton = new ImageStateButton(m_toolbarView);
    m_lockButton->setObjectName(QStringLiteral("printButton"));
    m_lockButton->setTitleBarImages(QStringLiteral("Print"));
    m_lockButton->resize(23, 23);
    m_lockButton->setToolTip(platform::localized("Print now"));
    m_lockButton->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(m_lockButton, &QAbstractButton::clicked, this, &NWPrintViewController::printBtnHandler);

    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    auto *content = new QVBoxLayout(m_contentView);
    content->setContentsMargins(20, 14, 20, 14);
    content->setSpacing(12);

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    auto *figures = new QGridLayout;
    figures->setHorizontalSpacing(12);
    figures->setVerticalSpacing(5);
    m_monthCtl = figureLabel(m_contentView, QStringLiteral("monthCtl"), true);
    m_yearCtl = figureLabel(m_contentView, QStringLiteral("yearCtl"), true);
    auto *date = new QHBoxLayout;
    date->setSpacing(6);
    date->addWidget(m_monthCtl);
    date->addWidget(m_yearCtl);
    date->addStretch(1);
    figures->addLayout(date, 0, 0, 1, 2);
    // Row 0 holds the month and year, so the figures start at row 1.
    int row = 1;
    // Adds one caption and value pair and moves `row` on. `field` is a reference to the member
    // pointer, so the call itself fills the member; `captionOut` is for a caption that must be
    // reached later, as the goal's is.
    auto addFigure = [&](const QString &caption, QLabel *&field, const QString &name, QLabel **captionOut = nullptr) {
        auto *label = new QLabel(caption, m_contentView);
        field = figureLabel(m_contentView, name);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(label, row, 0);
        figures->addWidget(field, row, 1);
        if (captionOut)
            *captionOut = label;
        ++row;
    };
    addFigure(platform::localized("Net worth"), m_nwCtl, QStringLiteral("nwCtl"));
    addFigure(platform::localized("Change"), m_nwChangeCtl, QStringLiteral("nwChangeCtl"));
    addFigure(platform::localized("Assets"), m_assetsCtl, QStringLiteral("assetsCtl"));
    addFigure(platform::localized("Liabilities"), m_liabilitiesCtl, QStringLiteral("liabilitiesCtl"));
    addFigure(platform::localized("Change this year"), m_changeYCtl, QStringLiteral("changeYCtl"));
    addFigure(platform::localized("Change from last year"), m_changeYoYCtl, QStringLiteral("changeYoYCtl"));
    addFigure(platform::localized("Goal"), m_goalCtl, QStringLiteral("goalCtl"), &m_goalLblCtl);
    m_goalLblCtl->setObjectName(QStringLiteral("goalLblCtl"));
    // The goal's row stays hidden until setGoalDiff is called, so a summary without a goal shows
    // no empty line.
    m_goalLblCtl->hide();
    m_goalCtl->hide();
    // After the seven figures `row` is 8, an empty row. Giving it the stretch keeps the figures
    // together at the top when the pictures beside them are taller.
    figures->setRowStretch(row, 1);
    figures->setColumnStretch(1, 1);
    top->addLayout(figures, 1);

    // The loop runs over the addresses of the members, so the labels it creates are stored in
    // them.
    for (QLabel **picture : {&m_pieImageView, &m_lineImageView}) {
        *picture = new QLabel(m_contentView);
        (*picture)->setFixedSize(PictureSize);
        (*picture)->setAlignment(Qt::AlignCenter);
        top->addWidget(*picture, 0, Qt::AlignTop);
    }
    m_pieImageView->setObjectName(QStringLiteral("pieChartNWImageView"));
    m_lineImageView->setObjectName(QStringLiteral("lineChartImageView"));
    content->addLayout(top);

    m_hostView = new GraphHostView(m_contentView);
    m_hostView->setObjectName(QStringLiteral("hostView"));
    m_hostView->setMinimumHeight(360);
    content->addWidget(m_hostView, 1);
    layoutToolbar();
}

// Places the bar and the content by hand, since the page itself has no layout; it must run again
// after each change of size. The std::max calls keep widths and heights from going negative in a
// very small window.
void NWPrintViewController::layoutToolbar()
{
    m_toolbarView->setGeometry(0, 0, width(), ToolbarHeight);
    m_contentView->setGeometry(0, ToolbarHeight, width(), std::max(0, height() - ToolbarHeight));
    // The chart has its size at once, shown or not: a snapshot or a print taken before the
    // page is shown draws it at the size it will show.
    m_contentView->layout()->activate();
    m_closeButton->adjustSize();
    m_closeButton->move(10, (ToolbarHeight - m_closeButton->height()) / 2);
    // The button is 23 wide, so this leaves 20 free at the right: on a page 720 wide it covers 677
    // to 700.
    m_lockButton->move(width() - 43, 14);
    // The title is found by its object name because no member keeps it. Equal room of 60 on both
    // sides centres it on the page: 600 wide on a page of 720.
    if (auto *title = m_toolbarView->findChild<QLabel *>(QStringLiteral("toolbarTitle")))
        title->setGeometry(60, 0, std::max(0, width() - 120), ToolbarHeight);
}

void NWPrintViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutToolbar();
}

// ---- figures ----------------------------------------------------------------------------

void NWPrintViewController::setNW(const QString &nw, const QString &month, const QString &year,
                                  const QString &nwChange, const QString &, const QString &assets,
                                  const QString &liabilities)
{
    m_monthCtl->setText(month);
    m_yearCtl->setText(year);
    m_nwCtl->setText(nw);
    m_nwChangeCtl->setText(nwChange);
    m_assetsCtl->setText(assets);
    m_liabilitiesCtl->setText(liabilities);
}

// Showing the row is part of setting it, so an empty text also makes the caption visible. No
// method here hides the row again.
void NWPrintViewController::setGoalDiff(const QString &text)
{
    m_goalLblCtl->show();
    m_goalCtl->show();
    m_goalCtl->setText(text);
}

void NWPrintViewController::setYearStartDiff(const QString &text)
{
    m_changeYCtl->setText(text);
}

void NWPrintViewController::setYoYDiff(const QString &text)
{
    m_changeYoYCtl->setText(text);
}

// Each picture is scaled to fit inside the label with its proportions kept, so 400 by 400 becomes
// 140 by 140, and a small one is enlarged. A null image clears its label, so an earlier picture
// does not stay. The labels hold pixmaps of their own, so the images need not outlive the call.
void NWPrintViewController::setPieChartImage(const QImage &pieChart, const QImage &lineChart)
{
    const std::pair<QLabel *, const QImage *> pictures[] = {{m_pieImageView, &pieChart}, {m_lineImageView, &lineChart}};
    for (const auto &[view, image] : pictures) {
        if (image->isNull())
            view->clear();
        else
            view->setPixmap(QPixmap::fromImage(*image).scaled(PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

// The page neither hides nor deletes itself; it only announces that it wants to be closed.
void NWPrintViewController::closePressed()
{
    m_center.post(QStringLiteral("nwPrintClose"));
}

// The returned label has no parent, so the caller owns it and must delete it or give it one.
QLabel *NWPrintViewController::getPrintViewForLayerBackedView(QWidget *view)
{
    if (!view || view->width() <= 0 || view->height() <= 0)
        return nullptr;
    QImage bitmap(view->size(), QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return nullptr;
    bitmap.setColorSpace(QColorSpace::SRgb);
    // A new QImage holds undefined pixels, so it is cleared before rendering. DrawWindowBackground
    // is left out below, so where the view paints nothing the picture stays transparent.
    bitmap.fill(Qt::transparent);
    view->render(&bitmap, QPoint(), QRegion(), QWidget::DrawChildren);
    auto *imageView = new QLabel;
    imageView->setGeometry(view->rect());
    imageView->setPixmap(QPixmap::fromImage(bitmap));
    return imageView;
}

// ---- chart ------------------------------------------------------------------------------

void NWPrintViewController::loadChartTypeSettings()
{
    m_model.loadChartTypeSettings();
    // The line chart's kind is first turned into this page's kind, then that is mapped back into
    // the model. Run this before initPlot: configurePlots decides from m_kind which plots are
    // visible and does so only once.
    m_kind = NWSummaryChartRules::kindForLineChartKind(m_model.chartDisplayType());
    // The series come from the line chart's rules for the summary's kind.
    m_model.setChartDisplayType(NWSummaryChartRules::lineChartKindForKind(m_kind));
    m_showChanges = m_model.displayChanges();
    m_showPercent = m_model.displayPercent();
}

// The goal is a level of net worth, so it has a place only beside net-worth amounts, not beside
// month-to-month changes or other kinds. The goal plot's points and the y axis both ask here, so
// line and scale agree on whether there is a goal.
std::optional<double> NWPrintViewController::goalLine() const
{
    if (m_kind == NWSummaryChartRules::NetWorth && m_model.showNWGoal() && !m_showChanges)
        return m_model.goalAmount();
    return std::nullopt;
}

void NWPrintViewController::initPlot()
{
    configureGraph();
    configurePlots();
    configureAxes();
}

void NWPrintViewController::configureGraph()
{
    Graph &graph = m_hostView->graph();
    graph.plotAreaFill = Fill::fromColor(Qt::transparent);
    graph.plotAreaBorder = {0.0, Qt::transparent, {}};
    // Room at both ends for the first and last month's labels.
    graph.paddings = QMarginsF(24, 6, 24, 4);
    graph.plotAreaFramePaddings = QMarginsF(0, 34, 0, 30);
    graph.titleTextStyle = lightText(13.5, 0.5);
    // A first title only; updateChartWithLogArray replaces it with the one for the kind in use.
    graph.setTitle(NWSummaryChartRules::title(NWSummaryChartRules::NetWorth, QString()));
    // Dragging and zooming are off, so the chart keeps the ranges the code sets.
    graph.plotSpace().setAllowsUserInteraction(false);
}

void NWPrintViewController::configurePlots()
{
    Graph &graph = m_hostView->graph();
    // The graph takes ownership of the plot, and the members only point to it. The two callbacks
    // read m_dataArray when they are called, so new data needs only a new list and a reload, not
    // new plots. `id` is captured by value because the parameter is gone by then.
    auto addPlot = [&](const QString &id) {
        auto *plot = graph.addPlot(std::make_unique<ScatterPlot>(id));
        plot->setDataSource([this] { return int(m_dataArray.size()); },
                            [this, id](int field, int index) -> std::optional<double> {
                                // An index outside the current list answers no value instead of
                                // reading past its end.
                                if (index < 0 || index >= m_dataArray.size())
                                    return std::nullopt;
                                const NWChartLog &point = m_dataArray[index];
                                if (field == Plot::FieldX)
                                    return NWSummaryChartRules::xOf(point);
                                if (field == Plot::FieldY)
                                    return NWSummaryChartRules::numberFor(id, m_kind, point, goalLine());
                                return std::nullopt;
                            });
        return plot;
    };
    // Line colour, then the area gradient's two ends.
    struct Style {
        // Address of the member that will point to the plot, filled in as the loop creates it.
        ScatterPlot **plot;
        QString id;
        QColor line;
        QColor areaFrom;
        QColor areaTo;
    };
    const Style styles[] = {
        {&m_netWorthPlot, LineChartModel::NetWorthPlot, LineChartColors::netWorth(), rgba(0.33, 0.96, 1.0, 0.25),
         rgba(0.33, 0.96, 1.0, 0.0)},
        {&m_goalPlot, LineChartModel::GoalPlot, LineChartColors::goal(), {}, {}},
        {&m_assetsPlot, LineChartModel::AssetsPlot, LineChartColors::assets(), rgba(0.62, 0.88, 0.28, 0.25),
         rgba(0.62, 0.88, 0.28, 0.0)},
        {&m_liabilitiesPlot, LineChartModel::LiabilitiesPlot, LineChartColors::liabilities(),
         rgba(1.0, 0.31, 0.49, 0.25), rgba(1.0, 0.39, 0.55, 0.0)},
    };
    for (const Style &style : styles) {
        ScatterPlot *plot = addPlot(style.id);
        *style.plot = plot;
        if (style.plot == &m_goalPlot) {
            // The goal is a thin dashed line whose width does not follow the line-width
            // preference. It gets no symbols and no area, so the remaining steps are skipped.
            plot->setDataLineStyle({1.5, style.line, {5.0, 5.0}});
            continue;
        }
        plot->setDataLineStyle({m_lineWidth, style.line, {}});
        plot->setPlotSymbol({QSizeF(0, 0), Fill::fromColor(LineChartColors::symbolFill()),
                             {2.0, withAlpha(style.line, 0.4), {}}});
        plot->setPlotSymbolMarginForHitDetection(10.0);
        // The gradient runs from alpha 0.25 to fully transparent. With the area preference off, an
        // empty Fill is set.
        plot->setAreaFill(m_areaFill ? Fill::fromGradient(style.areaFrom, style.areaTo, -90) : Fill{});
        plot->setAreaBaseValue(0.0);
    }
    const int kind = m_kind;
    // One kind shows at most two of the four plots. The liabilities plot also carries the Type
    // kind, which has no plot of its own. The goal plot is visible for net worth even when no goal
    // is on; goalLine then answers no value for its points.
    m_netWorthPlot->setHidden(kind != NWSummaryChartRules::NetWorth);
    m_goalPlot->setHidden(kind != NWSummaryChartRules::NetWorth);
    m_assetsPlot->setHidden(kind != NWSummaryChartRules::AssetsLiabilities && kind != NWSummaryChartRules::AssetCategory);
    m_liabilitiesPlot->setHidden(kind != NWSummaryChartRules::AssetsLiabilities
                                 && kind != NWSummaryChartRules::LiabilityCategory && kind != NWSummaryChartRules::Type);
    // The lines fade in: net worth when it is shown, assets and liabilities together when
    // the assets are.
    QList<ScatterPlot *> fading;
    if (!m_netWorthPlot->isHidden())
        fading << m_netWorthPlot;
    // For a single asset category the liabilities plot is faded too, without visible effect since
    // it is hidden. For a liability category or a type the list stays empty and the line appears
    // at once.
    if (!m_assetsPlot->isHidden())
        fading << m_assetsPlot << m_liabilitiesPlot;
    for (ScatterPlot *plot : fading) {
        plot->setOpacity(0.0);
        // `plot` is captured by value because the loop variable is gone by the time the animation
        // calls back.
        PlotAnimation::animate(m_hostView, 0.0, 1.0, FadeMs, [plot](double v) { plot->setOpacity(v); });
    }
    redrawChartsAfterScaleChange(true);
}

void NWPrintViewController::setSymbolSize()
{
    // This page shows no point symbols.
    for (ScatterPlot *plot : {m_netWorthPlot, m_assetsPlot, m_liabilitiesPlot}) {
        // The symbol is copied, changed and set back, so its fill and outline stay as
        // configurePlots made them. The goal plot is left out since it was given no symbol.
        PlotSymbol symbol = plot->plotSymbol();
        symbol.size = QSizeF(0, 0);
        plot->setPlotSymbol(symbol);
    }
}

// Rebuilds labels, ticks and visible ranges from m_dataArray. It runs again after each reload, so
// the old labels and ticks are cleared first; otherwise they would pile up.
void NWPrintViewController::configureAxes()
{
    Graph &graph = m_hostView->graph();
    // The line chart's axes, in the light page's colours.
    LineChartAxes::applyLines(graph);
    Axis &x = graph.xAxis();
    x.labelTextStyle = lightText(11.0, 0.3);
    x.titleTextStyle = lightText(14.0, 0.3);
    Axis &y = graph.yAxis();
    y.title.clear();
    y.labelTextStyle = lightText(11.0, 0.3);
    y.labelShadowColor = QColor(255, 255, 255, 64);

    x.axisLabels.clear();
    x.majorTickLocations.clear();
    const QStringList xTexts = NWSummaryChartRules::xLabels(m_dataArray);
    for (qsizetype i = 0; i < xTexts.size(); ++i) {
        // An empty text means this month gets neither label nor tick. The texts run parallel to
        // m_dataArray, so the index also finds the point that gives the position.
        if (xTexts[i].isEmpty())
            continue;
        const double at = NWSummaryChartRules::xOf(m_dataArray[i]);
        x.axisLabels.append({xTexts[i], at, 2.0 + x.majorTickLength, Qt::AlignCenter});
        x.majorTickLocations << at;
    }

    y.axisLabels.clear();
    y.majorTickLocations.clear();
    const std::optional<NWSummaryChartRules::XRanges> xRanges = NWSummaryChartRules::xRanges(m_dataArray);
    if (xRanges)
        graph.plotSpace().setXRange(xRanges->visible);
    // With no points there is no axis, and the y axis stays without labels. The goal is passed in
    // along with the points so that the scale can take it into account.
    const std::optional<NWSummaryChartRules::YAxis> axis =
        m_dataArray.isEmpty() ? std::nullopt : NWSummaryChartRules::yAxis(m_dataArray, ShowAssets(), goalLine());
    if (axis) {
        // Percentages apply only to changes: with the percent setting on but changes off, the
        // labels are still money.
        const bool percent = m_showChanges && m_showPercent;
        const NWCurrencyFormatter money(0, NWCurrencyFormatter::ApplicationNegativeFormat);
        for (double value : axis->labelValues) {
            const QString text = percent ? LineChartModel::percentText(value, true) : money.stringFromNumber(value);
            y.axisLabels.append({text, value, -y.majorTickLength - 30.0, Qt::AlignVCenter});
            y.majorTickLocations << value;
        }
        // Replaces the fitted y range from redrawChartsAfterScaleChange, so that the visible range
        // belongs to the labels just made.
        graph.plotSpace().setYRange(axis->range);
        graph.plotSpace().setGlobalYRange(axis->range);
        graph.plotSpace().setGlobalXRange(xRanges->global);
    }
    graph.setNeedsDisplay();
}

// Reloading comes first so that the fit works on the new points. configureAxes comes last because
// it puts its own ranges in place of the fitted ones when there is data; run earlier, its ranges
// would be overwritten. Without a reload, the fitted and widened ranges remain.
void NWPrintViewController::redrawChartsAfterScaleChange(bool reloadData)
{
    Graph &graph = m_hostView->graph();
    if (reloadData)
        graph.reloadData();
    PlotSpace &space = graph.plotSpace();
    space.scaleToFitPlots(graph.constPlots());
    space.setXRange(space.xRange().expandedByFactor(1.03));
    space.setYRange(space.yRange().expandedByFactor(1.25));
    if (reloadData)
        configureAxes();
}

void NWPrintViewController::nwDataReFetchedHandler()
{
    // Always hands over the net-worth series, whatever kind is shown; updateChartWithLogArray
    // fetches the series of the other kinds itself.
    updateChartWithLogArray(m_model.seriesForKind(LineChartModel::NetWorth), true, true);
    setSymbolSize();
}

void NWPrintViewController::updateChartWithLogArray(const std::optional<QList<NWChartLog>> &series, bool reloadData,
                                                    bool clearForNullData)
{
    // An empty list and no list differ: an empty list always replaces the old series, while no
    // list keeps it unless `clearForNullData` is set.
    if (series)
        m_networthLogArray = *series;
    else if (clearForNullData)
        m_networthLogArray.clear();

    // Net worth and assets with liabilities are drawn from the same records, so they share one
    // series. The other kinds ask the model for theirs.
    if (m_kind == NWSummaryChartRules::NetWorth || m_kind == NWSummaryChartRules::AssetsLiabilities)
        m_logArray = m_networthLogArray;
    else
        m_logArray = m_model.seriesForKind(NWSummaryChartRules::lineChartKindForKind(m_kind));
    // Worked out whether or not changes are displayed; the points drawn come from dataArray below.
    m_changes = NWSummaryChartRules::changes(m_logArray);

    // Stays empty for the kinds without a selection and when nothing is selected.
    QString chosen;
    if (m_kind == NWSummaryChartRules::AssetCategory)
        chosen = m_model.selectedAssetCategoryID().value_or(QString());
    else if (m_kind == NWSummaryChartRules::LiabilityCategory)
        chosen = m_model.selectedLiabilityCategoryID().value_or(QString());
    else if (m_kind == NWSummaryChartRules::Type)
        chosen = m_model.selectedTypeID().value_or(QString());
    m_hostView->graph().setTitle(NWSummaryChartRules::title(m_kind, chosen));

    // Must be set before the redraw, since the plots' callbacks and configureAxes both read it.
    m_dataArray = NWSummaryChartRules::dataArray(m_logArray, m_showChanges, m_showPercent);
    redrawChartsAfterScaleChange(reloadData);
    setSymbolSize();
}

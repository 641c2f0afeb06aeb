/*
 * Connects the chart model to a plotting view. The constructor sets up the frame, axes and
 * net-worth plot; reload() refills the model, then rebuilds the axes and plots from it. The plots
 * hold no figures of their own here: their data sources ask m_model by bar index. A clicked bar
 * leads through barWasSelected() to the model's texts and a popover, of which the chart tracks one
 * at a time.
 */
#include "shell/TotalsBarChart.h"

#include "charts/pie/BarChartStyle.h"
#include "model/NWData.h"
#include "platform/Preferences.h"
#include "plot/BarPlot.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/PopoverController.h"

#include <QEvent>
#include <cmath>

namespace {
constexpr double XLabelOffset = 4.0;   // the x axis' tick length
constexpr double YLabelOffset = -21.0; // inside the plot area, past the tick and the label gap

// The donut's label type: absent 1, anything above 2 also 1.
int pieLabelStyle()
{
    const QVariant stored = NWData::shared().preferences().value(QStringLiteral("PieLabelType"));
    const int style = stored.isValid() ? stored.toInt() : 1;
    return style > 2 ? 1 : style;
}

// The labels, each with a major tick at its place.
void setAxisLabels(Axis &axis, const QList<TotalsBarChartModel::AxisLabel> &labels, double offset,
                   Qt::Alignment alignment)
{
    // Labels and ticks are appended below, so those of the previous reload have to go first.
    axis.axisLabels.clear();
    axis.majorTickLocations.clear();
    for (const TotalsBarChartModel::AxisLabel &label : labels) {
        axis.axisLabels << Axis::Label{label.text, label.location, offset, alignment};
        axis.majorTickLocations << label.location;
    }
}
} // namespace

TotalsBarChart::TotalsBarChart(QWidget *parent)
    : GraphHostView(parent)
{
    configureBARGraph();
    configureBARAxes();
    configureBARPlots();
}

TotalsBarChart::~TotalsBarChart()
{
    // The popover's close block uses this chart's members, so it is closed while they still exist.
    closeValuePopover();
}

void TotalsBarChart::configureBARGraph()
{
    Graph &graph = this->graph();
    BarChartStyle::applyFrame(graph, 0.0, 20.0);
    // The years below the bars and the amounts left of them, never over a bar.
    graph.labelsOutsidePlotArea = true;
    // Every bar's year shows, smaller where the chart is narrow.
    graph.xAxis().labelsShrinkToFit = true;
    graph.setTitle(QString());
    graph.plotSpace().setAllowsUserInteraction(false);
    graph.plotSpace().setXRange(TotalsBarChartModel::xRange());
    // A click on the plot area itself dismisses the value popover.
    graph.setPlotAreaWasSelected([this] { closeValuePopover(); });
}

void TotalsBarChart::applyAxisStyles()
{
    BarChartStyle::applyAxes(graph());
    Axis &y = graph().yAxis();
    // Set after the shared axis style, so that these values win over it.
    y.labelTextStyle.fontSize = 12.0;
    y.labelTextStyle.weight = QFont::Normal;
    graph().setNeedsDisplay();
}

void TotalsBarChart::configureBARAxes()
{
    applyAxisStyles();
    setAxisLabels(graph().xAxis(), m_model.xLabels(), XLabelOffset, Qt::AlignHCenter);
    setAxisLabels(graph().yAxis(), m_model.yLabels(), YLabelOffset, Qt::AlignBottom);
    graph().plotSpace().setYRange(m_model.yRange());
}

BarPlot *TotalsBarChart::addBarPlot(const QString &identifier, bool basesVary)
{
    BarPlot *plot = graph().addPlot(std::make_unique<BarPlot>(identifier));
    plot->setBarWidth(TotalsBarChartModel::BarWidth);
    plot->setBarBasesVary(basesVary);
    // The identifier is captured by value, as the handler outlives this call and its reference
    // parameter.
    plot->setBarWasSelected([this, identifier](int index) { barWasSelected(identifier, index); });
    return plot;
}

void TotalsBarChart::configureBARPlots()
{
    BarPlot *plot = addBarPlot(TotalsBarChartModel::NetWorthPlotIdentifier, false);
    // Four bars are reported even with fewer records. With two years, the model gives no tip for
    // indices 2 and 3, so those places stay empty.
    plot->setDataSource([] { return TotalsBarChartModel::NumberOfVisibleBars; },
                        [this](int field, int index) { return m_model.netWorthNumber(field, index); });
    plot->setLineStyle({2.0, BarChartStyle::barLine(), {}});
    plot->setFill(Fill::fromColor(BarChartStyle::barFill()));
    plot->setBaseValue(0.0);
    plot->setBarCornerRadius(2.0);
}

void TotalsBarChart::configureStackedBARPlots()
{
    const bool asset = m_model.displayType() == 1;
    bool first = true;
    for (const QString &id : m_model.layerIDs()) {
        QColor color = m_colorProvider ? m_colorProvider(id, asset) : QColor();
        if (!color.isValid())
            color = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
        // The first layer stands on 0; each later one takes its base from the model.
        BarPlot *plot = addBarPlot(id, !first);
        const bool basesVary = !first;
        // The captures are copies, since the plot asks for numbers after the loop variables are
        // gone.
        plot->setDataSource([] { return TotalsBarChartModel::NumberOfVisibleBars; },
                            [this, id, basesVary](int field, int index) {
                                return m_model.layerNumber(id, basesVary, field, index);
                            });
        plot->setLineStyle({1.0, BarChartStyle::rgba(0.6, 0.6, 0.6, 0.5), {}});
        plot->setFill(Fill::fromColor(color));
        plot->setBarCornerRadius(0.0);
        first = false;
    }
}

void TotalsBarChart::reload(int displayType, const QSet<QString> &ownLayers)
{
    // An open popover would point at a bar of the old data.
    closeValuePopover();
    const QLX_ModelPtr &archive = NWData::shared().appData();
    // Has to come before the axes and plots, which read their labels, ranges and layer IDs from
    // the model.
    m_model.reload(archive.get(), displayType, pieLabelStyle(), ownLayers);
    configureBARAxes();
    graph().removeAllPlots();
    // Asks the model rather than the parameter: the model turns an unknown type such as 5 into 0,
    // and the plots must match it.
    if (m_model.displayType() == 0)
        configureBARPlots();
    else
        configureStackedBARPlots();
    graph().plotSpace().setXRange(TotalsBarChartModel::xRange());
    graph().reloadData();
}

void TotalsBarChart::barWasSelected(const QString &plotIdentifier, int index)
{
    closeValuePopover();
    // The cast gives null for a missing plot or one of another kind; the bases then count as
    // fixed.
    const auto *plot = dynamic_cast<const BarPlot *>(graph().plotWithIdentifier(plotIdentifier));
    const std::optional<TotalsBarChartModel::ValuePopover> info =
        m_model.valuePopover(plotIdentifier, plot && plot->barBasesVary(), index);
    if (!info)
        return;
    const TotalsBarChartModel::ValuePopover texts = *info;
    PopoverController *popover = NSPLotPointAnnotationController::createValuePopover(
        [texts](NSPLotPointAnnotationController *content) {
            content->setValuesWithAmount(texts.amount, texts.title, QString(), texts.color);
        },
        this);
    // The comparison keeps a late close of an earlier popover from clearing the pointer to a newer
    // one.
    popover->setDidCloseBlock([this, popover](PopoverController *) {
        if (m_valuePopover == popover)
            m_valuePopover = nullptr;
    });
    m_valuePopover = popover;
    // A 10-point square just above the bar's point.
    const QPointF at = viewPointOfPlotPoint(info->plotPoint.x(), info->plotPoint.y());
    // For a point at (103.7, 58.2) the square starts at (98, 43) and ends at (108, 53), 5 above
    // the truncated point.
    popover->showRelativeToRect(QRectF(std::trunc(at.x()) - 5.0, std::trunc(at.y()) - 15.0, 10.0, 10.0), this, 1);
    emit valuePopoverShown(popover);
}

void TotalsBarChart::closeValuePopover()
{
    // The member is cleared before closing, so code that runs during the close finds no current
    // popover. The local QPointer turns null if the popover is deleted.
    QPointer<PopoverController> popover = m_valuePopover;
    m_valuePopover = nullptr;
    if (popover && popover->shown())
        popover->forceClosePopover();
}

void TotalsBarChart::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        applyAxisStyles();
    GraphHostView::changeEvent(event);
}

#pragma once

#include "plot/GraphHostView.h"
#include "shell/TotalsBarChartModel.h"
#include "widgets/PopoverController.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <functional>

class BarPlot;

// The dashboard's four-year bar chart: the net worth of the last four years as one bar
// per year, or their assets or liabilities stacked by category in the colours the totals
// panel gives. A click on a bar shows its value in a popover anchored at the bar.
class TotalsBarChart : public GraphHostView {
    Q_OBJECT
public:
    using ColorProvider = std::function<QColor(const QString &categoryID, bool asset)>;

    explicit TotalsBarChart(QWidget *parent = nullptr);
    ~TotalsBarChart() override;

    // The view that prints and copies the chart.
    GraphHostView *hostView() { return this; }

    // The colour of each stacked layer; without one, or for an invalid colour, grey.
    void setColorProvider(ColorProvider provider) { m_colorProvider = std::move(provider); }

    // Reads the store's records again and shows them for `displayType` (0 net worth,
    // 1 assets, 2 liabilities): records, axes, the plots of the type, then the data.
    // `ownLayers`: the categories that keep layers of their own where the categories are
    // too many for one each (the donut's slices).
    void reload(int displayType, const QSet<QString> &ownLayers = {});

    const TotalsBarChartModel &model() const { return m_model; }

    // The value popover of bar `index` of the plot `plotIdentifier`, as a click shows it.
    void barWasSelected(const QString &plotIdentifier, int index);
    // The shown value popover, if any; closes it.
    PopoverController *valuePopover() const { return m_valuePopover; }
    void closeValuePopover();

signals:
    void valuePopoverShown(PopoverController *popover);

protected:
    void changeEvent(QEvent *event) override;

private:
    void configureBARGraph();
    void configureBARAxes();
    void applyAxisStyles();
    void configureBARPlots();
    void configureStackedBARPlots();
    BarPlot *addBarPlot(const QString &identifier, bool basesVary);

    TotalsBarChartModel m_model;
    ColorProvider m_colorProvider;
    QPointer<PopoverController> m_valuePopover;
};

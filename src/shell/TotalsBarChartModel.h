#pragma once

#include "model/QLX_CategoryLog.h"
#include "model/QLX_NWLog.h"
#include "plot/PlotRange.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

class QLX_Model;

// What the dashboard's four-year bar chart shows, without widgets: for each year the
// record of its latest month, the last four years from left to right; one bar per year
// with the net worth (display type 0) or one stacked layer per asset (1) or liability (2)
// category in the store's list order; the x labels, the y labels on whole multiples of a
// step, the ranges, and the texts of a clicked bar's value popover.
//
// A household with more categories than MaximumCategoryLayers would stack stripes too
// thin to tell apart: its bars keep layers for the categories the donut gives slices of
// their own (its largest; in list order, as many as leave room for one more) and stack
// everything else in one "All other" layer on top.
//
// The store's records are only read: the category order of the layers comes from
// RecordLogOrder, worked out once per reload together with each layer's base, so that
// the plots' number sources answer without walking the logs.
class TotalsBarChartModel {
public:
    static constexpr int NumberOfVisibleBars = 4;
    static constexpr double BarWidth = 0.7;
    static inline const QString NetWorthPlotIdentifier = QStringLiteral("NW_BAR_PLOT");
    // The merged layer of a household with many categories; no category ID looks like it.
    static inline const QString AllOtherPlotIdentifier = QStringLiteral("ALL_OTHER_BAR_PLOT");
    static constexpr int MaximumCategoryLayers = 30;
    // The largest value starts below any bar, the smallest at 0.
    static constexpr double NoMaximum = -99999999.0;

    struct AxisLabel {
        QString text;
        double location = 0.0;
    };

    struct ValuePopover {
        QString amount;
        QString title;
        QColor color;
        // Where it points, in data units.
        QPointF plotPoint;
    };

    // Fixed colours of the value popover.
    static QColor assetColor();
    static QColor liabilityColor();
    static QColor netWorthColor();

    // Rebuilds everything from `model` (null: no records) for `displayType` (0 net worth,
    // 1 assets, 2 liabilities; anything else counts as 0). `labelStyle` is the donut's
    // label type, which sets how far category names are shortened. `ownLayers`: the
    // categories that keep layers of their own where there are too many for one each.
    void reload(const QLX_Model *model, int displayType, int labelStyle, const QSet<QString> &ownLayers = {});

    int displayType() const { return m_displayType; }
    // One record per year, oldest year first, and the last NumberOfVisibleBars of them.
    const QList<QLX_NWLogPtr> &dataArray() const { return m_dataArray; }
    const QList<QLX_NWLogPtr> &visibleDataArray() const { return m_visible; }
    int dataArrayStartIndex() const { return m_startIndex; }

    // The bar value of a record: assets (type 1), liabilities (2) or assets minus
    // liabilities (0; the stored net worth is not used).
    static double barValue(const QLX_NWLog &record, int displayType);
    // The smallest bar value of the visible records, never above 0, and the largest
    // (NoMaximum without records).
    double minNWValue() const { return m_min; }
    double maxValue() const { return m_max; }

    const QList<AxisLabel> &xLabels() const { return m_xLabels; }
    const QList<AxisLabel> &yLabels() const { return m_yLabels; }
    // The step whose multiples are labelled (0: no labels).
    long long yStep() const { return m_yStep; }
    PlotRange yRange() const { return m_yRange; }
    // Four bar places, whatever the number of years.
    static PlotRange xRange();

    // The stacked layers: the category IDs of the display type, in the store's list order,
    // and AllOtherPlotIdentifier last where the categories are too many for one each.
    const QStringList &layerIDs() const { return m_layerIDs; }

    // The net-worth plot's numbers (Plot fields): the bar's place and, with a visible
    // record and display type 0, its value as tip; no base (the plot's fixed one applies).
    std::optional<double> netWorthNumber(int field, int index) const;
    // A stacked layer's numbers: place, tip and base; a record without a log of the layer's
    // category has a layer of no height on top of all its logs. A layer that does not sit
    // on the layers before it (`basesVary` false, the first) starts at 0. No tip (no bar)
    // without a visible record at `index`.
    std::optional<double> layerNumber(const QString &categoryID, bool basesVary, int field, int index) const;

    // The value popover of a clicked bar of the plot `plotIdentifier`; none without a
    // visible record at `index`.
    std::optional<ValuePopover> valuePopover(const QString &plotIdentifier, bool basesVary, int index) const;

private:
    // A layer of one visible record: its log's value and the sum of the logs before it.
    struct Layer {
        double value = 0.0;
        double below = 0.0;
    };
    struct Stack {
        QHash<QString, Layer> layers;
        // The sum of every log of the record's kind: where a missing layer sits.
        double total = 0.0;
    };

    void loadYoYData(const QLX_Model *model);
    void reloadXAxes();
    void reloadYAxes();
    void buildStacks(const QLX_Model *model, const QSet<QString> &ownLayers);
    QString categoryName(const QString &categoryID) const;

    int m_displayType = 0;
    int m_labelStyle = 1;
    QList<QLX_NWLogPtr> m_dataArray;
    QList<QLX_NWLogPtr> m_visible;
    int m_startIndex = 0;
    double m_min = 0.0;
    double m_max = NoMaximum;
    QList<AxisLabel> m_xLabels;
    QList<AxisLabel> m_yLabels;
    long long m_yStep = 0;
    PlotRange m_yRange{0.0, 1.0};
    QStringList m_layerIDs;
    QHash<QString, QString> m_layerNames;
    QList<Stack> m_stacks;
};

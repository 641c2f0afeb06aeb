/*
 * Turns the store's records into the numbers, labels and texts of the bar chart. reload() runs its
 * steps in a fixed order: choosing the visible records, stacking their layers, finding the
 * extremes along with the x labels, and deriving the y scale from those extremes. The const
 * queries then answer from these results. Their index is a place in m_visible, and for the stacked
 * types m_stacks has one entry for each visible record in the same order.
 */
#include "shell/TotalsBarChartModel.h"

#include "charts/pie/BarChartScale.h"
#include "charts/pie/ChartNumberText.h"
#include "charts/pie/PieChartPalette.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/QLX_Model.h"
#include "plot/Plot.h"
#include "shell/RecordLogOrder.h"
#include "shell/TotalsDonutModel.h"

#include <cmath>
#include <map>

QColor TotalsBarChartModel::assetColor()
{
    return PieChartPalette::end(PieChartPalette::Green);
}

QColor TotalsBarChartModel::liabilityColor()
{
    return PieChartPalette::end(PieChartPalette::Red);
}

QColor TotalsBarChartModel::netWorthColor()
{
    return PieChartPalette::end(PieChartPalette::Blue);
}

void TotalsBarChartModel::reload(const QLX_Model *model, int displayType, int labelStyle,
                                 const QSet<QString> &ownLayers)
{
    m_displayType = displayType == 1 || displayType == 2 ? displayType : 0;
    m_labelStyle = labelStyle;
    loadYoYData(model);
    buildStacks(model, ownLayers);
    reloadXAxes();
    reloadYAxes();
}

void TotalsBarChartModel::loadYoYData(const QLX_Model *model)
{
    // The store lists its records newest first: of two records of one year and month the
    // first met stays. A record without a year or month has no place on the chart.
    std::map<int, QLX_NWLogPtr> byYear;
    if (model) {
        for (const QLX_NWLogPtr &record : model->nwLogArray()) {
            if (!record || !record->year() || !record->month())
                continue;
            // A new year gets a null entry here, which the next lines fill at once, so no null
            // record stays in the map. Records for months 3 and 11 of one year leave the one for
            // month 11.
            QLX_NWLogPtr &kept = byYear[int(*record->year())];
            if (!kept || *record->month() > *kept->month())
                kept = record;
        }
    }
    m_dataArray.clear();
    // The map is sorted by year, so the list runs from oldest to newest. Years without a record
    // leave no gap: 2019, 2021 and 2022 become neighbours.
    for (const auto &[year, record] : byYear)
        m_dataArray.append(record);
    // Six years start at index 2 and show four records; three years start at 0 and show three.
    m_startIndex = std::max(0, int(m_dataArray.size()) - NumberOfVisibleBars);
    m_visible = m_dataArray.mid(m_startIndex, NumberOfVisibleBars);
}

void TotalsBarChartModel::buildStacks(const QLX_Model *model, const QSet<QString> &ownLayers)
{
    m_layerIDs.clear();
    m_layerNames.clear();
    m_stacks.clear();
    // Net worth has no layers, so the lists stay empty.
    if (m_displayType == 0 || !model)
        return;
    const bool asset = m_displayType == 1;
    QStringList categories;
    for (const QLX_CategoryPtr &category : asset ? model->assetscat() : model->liabilitycat()) {
        if (!category || !category->ID())
            continue;
        categories << *category->ID();
        if (!m_layerNames.contains(*category->ID()))
            m_layerNames.insert(*category->ID(), category->categoryName().value_or(QString()));
    }
    const bool grouped = categories.size() > MaximumCategoryLayers;
    // Grouped, the donut's own slices keep layers, as many as leave room for the merged one.
    QSet<QString> kept;
    for (const QString &id : categories) {
        // With 31 categories, at most 29 keep a layer and the merged one makes 30. With 30 or
        // fewer, each category is kept whatever ownLayers holds. If ownLayers names none of them,
        // everything lands in the merged layer.
        if (grouped && (!ownLayers.contains(id) || kept.size() >= MaximumCategoryLayers - 1))
            continue;
        kept.insert(id);
        m_layerIDs << id;
    }
    if (grouped) {
        m_layerIDs << AllOtherPlotIdentifier;
        m_layerNames.insert(AllOtherPlotIdentifier, QStringLiteral("All other categories"));
    }
    for (const QLX_NWLogPtr &record : m_visible) {
        Stack stack;
        double others = 0.0;
        for (const QLX_CategoryLogPtr &log : RecordLogOrder::orderedLogs(*record, asset, *model)) {
            const double value = log ? log->value().value_or(0.0) : 0.0;
            // Logs that are null or have no category also count towards the merged layer here.
            if (grouped && !(log && log->categoryID() && kept.contains(*log->categoryID()))) {
                others += value;
                continue;
            }
            if (log && log->categoryID() && !stack.layers.contains(*log->categoryID()))
                stack.layers.insert(*log->categoryID(), {value, stack.total});
            // Added only after the layer has taken the old total as its base. Logs of 100, 50 and
            // 30 get the bases 0, 100 and 150, and the total ends at 180.
            stack.total += value;
        }
        // The merged layer tops the categories' own.
        if (grouped) {
            stack.layers.insert(AllOtherPlotIdentifier, {others, stack.total});
            stack.total += others;
        }
        m_stacks << stack;
    }
}

double TotalsBarChartModel::barValue(const QLX_NWLog &record, int displayType)
{
    // A missing amount counts as 0, so a record with assets of 500 and no liabilities has a net
    // worth of 500.
    const double assets = record.assets().value_or(0.0);
    const double liabilities = record.liabilities().value_or(0.0);
    switch (displayType) {
    case 1:
        return assets;
    case 2:
        return liabilities;
    default:
        return assets - liabilities;
    }
}

void TotalsBarChartModel::reloadXAxes()
{
    m_xLabels.clear();
    // The maximum starts far below so that negative bars can set it, while the minimum starts at 0
    // so that the range reaches down to the bars' foot. Values of -50 and -20 give -20 and -50;
    // values of 80 and 120 give 120 and 0.
    m_max = NoMaximum;
    m_min = 0.0;
    for (int i = 0; i < m_visible.size(); ++i) {
        // The label sits at the bar's index, not at the year's number.
        m_xLabels << AxisLabel{QString::number(int(*m_visible[i]->year())), double(i)};
        const double value = barValue(*m_visible[i], m_displayType);
        m_max = std::max(m_max, value);
        m_min = std::min(m_min, value);
    }
}

void TotalsBarChartModel::reloadYAxes()
{
    m_yLabels.clear();
    if (m_visible.isEmpty()) {
        // Nothing to show: no labels and a plain range rather than one of negative length
        // from the largest value's starting point.
        m_yStep = 0;
        m_yRange = {0.0, 1.0};
        return;
    }
    // The step keeps the leading digit of a fifth of the largest magnitude, on either side
    // of 0; labels are walked in tenths of it.
    const double magnitude = BarChartScale::magnitude(m_max, m_min, true);
    // A magnitude of 120000 has a fifth of 24000, which gives a step of 20000, walked in 2000s.
    const long long unit = ChartNumberText::leadingDigitUnit(std::trunc(magnitude / 5.0));
    // The dashboard's range factor is the double 1.2, not the single-precision one.
    const BarChartScale scale = BarChartScale::make(m_max, m_min, unit, unit / 10, true, 1.2);
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    for (double v : scale.labelValues)
        m_yLabels << AxisLabel{formatter.stringFromNumber(v), v};
    m_yStep = scale.unit;
    m_yRange = scale.range;
}

PlotRange TotalsBarChartModel::xRange()
{
    // Start and length: from the left edge of bar 0 at -0.35 over 3.7 units to the right edge of
    // bar 3 at 3.35. The factor then adds room at the sides.
    const PlotRange bars{-BarWidth / 2.0, NumberOfVisibleBars - 1 + BarWidth};
    return bars.expandedByFactor(1.4);
}

std::optional<double> TotalsBarChartModel::netWorthNumber(int field, int index) const
{
    if (m_displayType != 0)
        return 0.0;
    switch (field) {
    case Plot::FieldX:
        // The place is given even without a record; only the tip is withheld.
        return double(index);
    case Plot::FieldY:
        if (index < 0 || index >= m_visible.size())
            return std::nullopt;
        return barValue(*m_visible[index], 0);
    case Plot::FieldBase:
        return std::nullopt;
    default:
        return 0.0;
    }
}

std::optional<double> TotalsBarChartModel::layerNumber(const QString &categoryID, bool basesVary, int field,
                                                      int index) const
{
    if (index < 0 || index >= m_stacks.size())
        return field == Plot::FieldY ? std::nullopt : std::optional<double>(0.0);
    const Stack &stack = m_stacks[index];
    const auto found = stack.layers.constFind(categoryID);
    const double value = found == stack.layers.constEnd() ? 0.0 : found->value;
    // A missing layer sits on the whole stack: with a total of 180, its base and tip are both 180.
    const double base = !basesVary ? 0.0 : found == stack.layers.constEnd() ? stack.total : found->below;
    switch (field) {
    case Plot::FieldX:
        return double(index);
    case Plot::FieldY:
        // The tip is a position on the axis, not a height: a value of 50 on a base of 100 gives
        // 150.
        return base + value;
    case Plot::FieldBase:
        return base;
    default:
        return 0.0;
    }
}

std::optional<TotalsBarChartModel::ValuePopover> TotalsBarChartModel::valuePopover(const QString &plotIdentifier,
                                                                                   bool basesVary, int index) const
{
    if (index < 0 || index >= m_visible.size())
        return std::nullopt;
    const QLX_NWLog &record = *m_visible[index];
    ValuePopover popover;
    if (m_displayType == 0) {
        const double tip = barValue(record, 0);
        popover.plotPoint = QPointF(index, tip);
        // The text prefers the stored net worth, while the point uses the computed difference,
        // where the bar ends. With assets of 500, liabilities of 200 and a stored 310, it points
        // at 300 and reads 310.
        popover.amount = NWCurrencyFormatter::currencyFormattedString(record.nw().value_or(tip), false) +
                         QLatin1Char(' ');
        popover.title = QString::number(int(*record.year()));
        popover.color = netWorthColor();
        return popover;
    }
    const double tip = layerNumber(plotIdentifier, basesVary, Plot::FieldY, index).value_or(0.0);
    popover.plotPoint = QPointF(index, tip);
    // Indexing m_stacks is within range, because the check above covers m_visible and both lists
    // have the same length in the stacked types.
    const auto found = m_stacks[index].layers.constFind(plotIdentifier);
    if (found == m_stacks[index].layers.constEnd()) {
        // Without a log of this category the popover has a point and a colour but empty texts.
        popover.color = netWorthColor();
        return popover;
    }
    const bool asset = m_displayType == 1;
    // The share is taken of the record's own total, not of the sum of its logs.
    const double total = asset ? record.assets().value_or(0.0) : record.liabilities().value_or(0.0);
    // Both texts are filled in by one arg() call, so a percent sign inside the amount is not read
    // as a place marker.
    popover.amount = QStringLiteral("%1 (%2%)")
                         .arg(NWCurrencyFormatter::currencyFormattedString(found->value, false),
                              ChartNumberText::fixed(TotalsDonutModel::share(found->value, total), 0));
    popover.title = TotalsDonutModel::categoryNameAbbrev(m_layerNames.value(plotIdentifier), 25, m_labelStyle);
    popover.color = asset ? assetColor() : liabilityColor();
    return popover;
}

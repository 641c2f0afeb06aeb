/*
 * Turns the store's newest record into the slices, labels, fills and popover texts of a donut.
 * loadPieChartSettings picks the display type and label style, reload sorts the category logs into
 * own slices and a merged one, and the index-based getters answer from that result. Because the
 * getters read m_type at once while the slices stay as last gathered, reload has to follow a
 * change of type, and it must run once after construction before there is a record to show. The
 * net-worth display skips the slices and computes its three values straight from the record.
 */
#include "shell/TotalsDonutModel.h"

#include "charts/pie/ChartNumberText.h"
#include "charts/pie/PieChartModel.h"
#include "charts/pie/PieChartPalette.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "shell/RecordLogOrder.h"
#include "shell/TotalsColorTables.h"
#include "widgets/ColorHex.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double FillAngle = -30.0;
const QString AllOther = QStringLiteral("All other");
} // namespace

// The pie page's full shades.
const QColor TotalsDonutModel::LiabilitiesColor = PieChartPalette::end(PieChartPalette::Red);
const QColor TotalsDonutModel::AssetsColor = PieChartPalette::end(PieChartPalette::Green);
const QColor TotalsDonutModel::NetWorthColor = PieChartPalette::end(PieChartPalette::Blue);

TotalsDonutModel::TotalsDonutModel(NWData &store, platform::Preferences &preferences, const TotalsColorTables &colors)
    : m_store(store)
    , m_preferences(preferences)
    , m_colors(colors)
{
    loadPieChartSettings();
}

void TotalsDonutModel::loadPieChartSettings()
{
    // A missing setting gives names in labels, the net-worth display and amounts. Numbers above
    // the last enum value fall back to the same defaults, and the comparison is done on the 64-bit
    // number so that a huge one is not narrowed into range first.
    m_nameInLabel = m_preferences.boolValue(QStringLiteral("NameInLabel")).value_or(true);
    const qint64 type = m_preferences.integerValue(QStringLiteral("PieDisplayType")).value_or(NetWorth);
    m_type = type > Liabilities ? NetWorth : int(type);
    const qint64 label = m_preferences.integerValue(QStringLiteral("PieLabelType")).value_or(Amount);
    m_labelStyle = label > Percent ? Amount : int(label);
}

// For example 30 of 1200 gives 30 × 100 / 1200 = 2.5. The finite check catches what the test for 0
// does not, such as an overflow when the total is tiny.
double TotalsDonutModel::share(double value, double total)
{
    if (total == 0.0)
        return 0.0;
    const double result = value * 100.0 / total;
    return std::isfinite(result) ? result : 0.0;
}

QString TotalsDonutModel::percentText(double percent)
{
    return ChartNumberText::fixed(percent, 0) + QLatin1Char('%');
}

// The whole is the figure the record gives for the kind in force, not a sum of the category logs
// made here, so the shares need not add up to exactly 100.
double TotalsDonutModel::recordTotal() const
{
    if (!m_current)
        return 0.0;
    return (assets() ? m_current->assets() : m_current->liabilities()).value_or(0.0);
}

void TotalsDonutModel::reload()
{
    const QLX_ModelPtr &model = m_store.appData();
    m_current = model ? model->currentLog() : nullptr;
    // Everything derived from the previous record is reset before the early return, so a store
    // without a record, or the net-worth display, leaves no old slices behind.
    m_slices.clear();
    m_smallPercent = 0.0;
    m_smallValue = 0.0;
    m_smallActive = false;
    m_segments = 0;
    if (!m_current || (m_type != Assets && m_type != Liabilities))
        return;
    const double total = recordTotal();
    // Dereferencing the model is fine here because m_current can only be set when there is a
    // model.
    const QList<QLX_CategoryLogPtr> logs = RecordLogOrder::orderedLogs(*m_current, assets(), *model);
    QList<bool> ownSlice(logs.size(), false);
    QList<qsizetype> small;
    for (qsizetype i = 0; i < logs.size(); ++i) {
        const QLX_CategoryLogPtr &log = logs[i];
        // A log of a category the store no longer lists has no name or colour of its own.
        const bool listed = log->categoryID()
            && (assets() ? m_store.getAsset(*log->categoryID()) : m_store.getLiability(*log->categoryID()));
        // The limit itself does not qualify: a share of exactly 2 % is merged, 2.5 % stands alone.
        // An unlisted category is merged however large its share is.
        ownSlice[i] = share(log->value().value_or(0.0), total) > PercentShowLimit && listed;
        // Only these may be given a slice back below. Unlisted logs and those worth nothing stay
        // merged, so the merged share can remain above the limit once this list is used up.
        if (!ownSlice[i] && listed && log->value().value_or(0.0) > 0.0)
            small << i;
    }
    // Where many categories each hold a small share, most of the total would go into the
    // merged slice and the donut would show little but one colour: while the merged slice
    // would hold more than half, the largest of them keep slices of their own, however many
    // that takes (the donut names as many as there is room for).
    std::stable_sort(small.begin(), small.end(), [&logs](qsizetype a, qsizetype b) {
        return logs[a]->value().value_or(0.0) > logs[b]->value().value_or(0.0);
    });
    // Summed over every log without its own slice, unlisted ones included, since all of them end
    // up in the merged slice.
    double merged = 0.0;
    for (qsizetype i = 0; i < logs.size(); ++i)
        if (!ownSlice[i])
            merged += share(logs[i]->value().value_or(0.0), total);
    // With fifty categories of 2 % each, merged starts at 100 and falls by 2 a turn; after 25
    // turns it is 50, no longer above the limit, and the other 25 stay merged.
    for (qsizetype k = 0; k < small.size() && merged > MergedShareLimit; ++k) {
        ownSlice[small[k]] = true;
        merged -= share(logs[small[k]]->value().value_or(0.0), total);
    }
    // A separate pass in the order of logs, so the slices keep that order even though the small
    // ones were promoted by size.
    for (qsizetype i = 0; i < logs.size(); ++i) {
        const double value = logs[i]->value().value_or(0.0);
        if (ownSlice[i]) {
            m_slices << logs[i];
        } else {
            m_smallPercent += share(value, total);
            m_smallValue += value;
            m_smallActive = m_smallValue > 0.0;
        }
    }
    // One slice at least, empty when every category went into the merged one.
    const int count = std::max(1, int(m_slices.size()));
    // The merged slice takes the last index, which isMergedSlice relies on: 25 category slices
    // give 26 segments and the merged one index 25.
    m_segments = m_smallActive ? count + 1 : count;
}

int TotalsDonutModel::numberOfRecords() const
{
    // With the negative flag set, index 2, the net worth itself, drops out and only liabilities
    // and assets are counted. The flag comes from the caller; reload does not touch it.
    switch (m_type) {
    case NetWorth:
        return m_hasNegativeNW ? 2 : 3;
    case Assets:
    case Liabilities:
        return m_segments;
    }
    return 0;
}

// The order liabilities, assets, net worth is shared by sliceFill, legendTitle and sliceInfo, so a
// change here has to be made in all of them.
double TotalsDonutModel::netWorthSliceValue(int index) const
{
    if (!m_current)
        return 0.0;
    const double a = m_current->assets().value_or(0.0), l = m_current->liabilities().value_or(0.0);
    switch (index) {
    case 0:
        return l;
    case 1:
        return a;
    case 2:
        return a - l;
    }
    return 0.0;
}

std::optional<double> TotalsDonutModel::value(int index) const
{
    if (m_type == NetWorth)
        return netWorthSliceValue(index);
    if (index >= 0 && index < m_slices.size())
        return m_slices[index]->value().value_or(0.0);
    if (isMergedSlice(index))
        return m_smallValue;
    // An index without a log behind it has no value, which includes the empty first slice when all
    // categories were merged. The net-worth display gives 0 instead.
    return std::nullopt;
}

QString TotalsDonutModel::categoryName(const QLX_CategoryLogPtr &log) const
{
    const QString id = log->categoryID().value_or(QString());
    return (assets() ? m_store.getAssetCategoryNameFromCategoryId(id) : m_store.getLiabilityCategoryNameFromCategoryId(id))
        .value_or(QString());
}

QString TotalsDonutModel::categoryNameAbbrev(const QString &name, int maxLength) const
{
    return categoryNameAbbrev(name, maxLength, m_labelStyle);
}

// With a maxLength of 9, a name of 12 characters or more becomes 8 and the dots, while one of 11
// stays whole, as cutting it would save nothing. Without values the limit is 14, so cutting starts
// at 17.
QString TotalsDonutModel::categoryNameAbbrev(const QString &name, int maxLength, int labelStyle)
{
    const int limit = labelStyle == NoValue ? maxLength + 5 : maxLength;
    if (name.size() >= limit + 3)
        return name.left(limit - 1) + QStringLiteral("...");
    return name;
}

QString TotalsDonutModel::valueText(double value, double percent) const
{
    if (m_labelStyle == Percent)
        return percentText(percent);
    if (m_labelStyle == Amount)
        return PieChartModel::labelAmount(value);
    return QString();
}

QString TotalsDonutModel::label(int index) const
{
    return labelText(index).text;
}

PieLabelText TotalsDonutModel::labelText(int index) const
{
    // Amounts may take a shorter form with a unit where room is short (see PieLabelText).
    const auto shorterAmounts = [this](double value) {
        return m_labelStyle == Amount ? PieChartModel::labelAmountShorterForms(value) : QStringList();
    };
    // The net-worth display shows amounts whatever the label style, and never adds a name.
    if (m_type == NetWorth) {
        PieLabelText label(PieChartModel::labelAmount(netWorthSliceValue(index)));
        for (const QString &shorter : PieChartModel::labelAmountShorterForms(netWorthSliceValue(index)))
            label.shorterFigures.append({shorter, QString()});
        return label;
    }
    QString text;
    QString name;
    QStringList shorter;
    if (index >= 0 && index < m_slices.size()) {
        const double value = m_slices[index]->value().value_or(0.0);
        text = valueText(value, share(value, recordTotal()));
        shorter = shorterAmounts(value);
        name = categoryNameAbbrev(categoryName(m_slices[index]), 9);
    } else if (isMergedSlice(index)) {
        text = valueText(m_smallValue, m_smallPercent);
        shorter = shorterAmounts(m_smallValue);
        name = AllOther;
    } else {
        return QString();
    }
    // The dash belongs to the figure, not the name, so that shortening the name leaves it in
    // place. With neither name nor value wanted, text is empty and so is the label.
    PieLabelText label = m_nameInLabel && m_labelStyle != NoValue ? PieLabelText::named(text + QLatin1Char('-'), name, QString())
                       : m_nameInLabel                            ? PieLabelText::named(QString(), name, QString())
                                                                  : PieLabelText(text);
    // Each shorter form must end as the full figure does, dash included, because it takes that
    // figure's place before the name.
    if (m_labelStyle != NoValue)
        for (const QString &form : std::as_const(shorter))
            label.shorterFigures.append({m_nameInLabel ? form + QLatin1Char('-') : form, QString()});
    return label;
}

std::optional<Fill> TotalsDonutModel::sliceFill(int index) const
{
    if (m_type == NetWorth) {
        switch (index) {
        case 0:
            return PieChartPalette::gradient(PieChartPalette::Red);
        case 1:
            return PieChartPalette::gradient(PieChartPalette::Green);
        case 2:
            return PieChartPalette::gradient(PieChartPalette::Blue);
        }
        return std::nullopt;
    }
    QColor color;
    if (index >= 0 && index < m_slices.size()) {
        color = m_colors.categoryColor(m_slices[index]->categoryID().value_or(QString()), assets());
    } else if (isMergedSlice(index)) {
        color = mergedSliceColor();
    } else {
        return std::nullopt;
    }
    // Both ends get the same colour, so the category slices are plain where the net-worth ones
    // shade.
    return Fill::fromGradient(color, color, FillAngle);
}

QColor TotalsDonutModel::mergedSliceColor() const
{
    // The colour after the category slices'.
    const QStringList &list = m_colors.colorArray();
    if (list.isEmpty())
        return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    // Seven category slices and a merged one make 8 segments and pick entry 7, the eighth colour;
    // beyond the list's end it wraps. The lower bound covers the net-worth display, where the
    // segments are 0. The list is the one last chosen in the colour tables, which should match the
    // display type.
    return ColorHex::colorFromHex(list[std::max(0, m_segments - 1) % list.size()]);
}

QString TotalsDonutModel::legendTitle(int index) const
{
    if (m_type == Assets || m_type == Liabilities)
        return QString();
    static const char *const titles[] = {"Liabilities", "Assets", "Net Worth"};
    if (m_type == NetWorth && index >= 0 && index < 3)
        return platform::localized(titles[index]);
    return QStringLiteral("N/A");
}

TotalsDonutModel::SliceInfo TotalsDonutModel::sliceInfo(int index) const
{
    // An index outside the slices returns this as it is, with empty texts and the net-worth
    // colour.
    SliceInfo info{QString(), QString(), NetWorthColor};
    if (m_type == NetWorth) {
        static const char *const titles[] = {"Liabilities", "Assets", "Net Worth"};
        const QColor colors[] = {LiabilitiesColor, AssetsColor, NetWorthColor};
        if (index >= 0 && index < 3) {
            info.title = platform::localized(titles[index]);
            info.amount = NWCurrencyFormatter::currencyFormattedString(netWorthSliceValue(index), false);
            info.color = colors[index];
        }
        return info;
    }
    const QColor kindColor = assets() ? AssetsColor : LiabilitiesColor;
    if (index >= 0 && index < m_slices.size()) {
        const double value = m_slices[index]->value().value_or(0.0);
        const QString name = categoryName(m_slices[index]);
        // A name of 30 characters is shown whole; from 31 on it keeps the first 30, followed by a
        // blank and the dots.
        info.title = name.size() >= 31 ? name.left(30) + QStringLiteral(" ...") : name;
        info.amount = QStringLiteral("%1 (%2)").arg(NWCurrencyFormatter::currencyFormattedString(value, false),
                                                    percentText(share(value, recordTotal())));
        info.color = kindColor;
    } else if (isMergedSlice(index)) {
        info.title = QStringLiteral("All other categories");
        info.amount = QStringLiteral("%1 (%2)").arg(NWCurrencyFormatter::currencyFormattedString(m_smallValue, false),
                                                    percentText(m_smallPercent));
        info.color = kindColor;
    }
    return info;
}

/*
 * Turns the first record of the store's log into what six pies need: slice counts, values, fills,
 * labels, legend titles and popover details. getCurrentLogItem computes and caches the sorted
 * category lists and the tag and type sums; the query functions then answer from that cache and
 * the label settings, so it must run again after a change of record, tag or comparison. reloadTags
 * belongs before it, since it restores the tag choice that the single-tag sums are computed for.
 */
#include "charts/pie/PieChartModel.h"

#include "charts/pie/PieChartPalette.h"
#include "exchange/NWCurrencyFormatter.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "widgets/FixedDecimalText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
const QString SelectedTagKey = QStringLiteral("pieChartSelectedtagID");
// This page keeps its own label type, apart from the "PieLabelType" of the settings menu, while
// the name setting below uses the same key as the menu and so is shared with it.
const QString PageLabelTypeKey = QStringLiteral("PieLabelType2");
const QString PageNameInLabelKey = QStringLiteral("NameInLabel");
const QString ShowLegendKey = QStringLiteral("pieChartsShowLegend");
constexpr double StartAngle = 0.7853981633974483; // π/4

// part / whole, or 0 when the whole is 0 (or the result is not a number).
double share(double part, double whole)
{
    if (whole == 0.0)
        return 0.0;
    const double result = part / whole;
    return std::isfinite(result) ? result : 0.0;
}

// Looks at all tags of the category, unlike computeTagDistribution, which goes by the first tag
// alone. The two tabs can thus show different sums for one tag.
bool carriesTag(const QLX_CategoryPtr &category, const QString &tagID)
{
    return category && category->hasTags() && category->tags().contains(tagID);
}

void sortLargestFirst(QList<QLX_CategoryLogPtr> &logs)
{
    // A missing value counts as 0. The stable sort keeps equal values in the record's order, so
    // their slices do not swap places between runs.
    std::stable_sort(logs.begin(), logs.end(), [](const QLX_CategoryLogPtr &a, const QLX_CategoryLogPtr &b) {
        return a->value().value_or(0.0) > b->value().value_or(0.0);
    });
}
} // namespace

PieChartModel::PieChartModel(NWData &store, platform::Preferences &preferences)
    : m_store(store)
    , m_preferences(preferences)
{
    loadPieChartSettings();
}

// ---- data ------------------------------------------------------------------------------

void PieChartModel::clearAll()
{
    // The tag choice, the tag titles and the label settings are left alone, since they do not come
    // from a record.
    m_current.reset();
    m_sortedAssetLogs.clear();
    m_sortedLiabilityLogs.clear();
    m_passingAssetLogs.clear();
    m_passingLiabilityLogs.clear();
    m_displayedAssets = m_displayedLiabilities = 0;
    m_sortedTagInfos.clear();
    m_allTagsTotal = 0.0;
    m_sortedTypeInfos.clear();
    m_allTypesTotal = 0.0;
    m_selectedTagValue = m_selectedTagOtherValue = m_selectedTagPercent = 0.0;
}

// Recomputes the cached figures from the first entry of the log and returns its net worth, or 0
// without a record. The order matters: the lists are sorted and then filtered, so the passing
// lists are also largest first, and the sums come last because they read m_current and the sorted
// lists.
double PieChartModel::getCurrentLogItem()
{
    const QLX_ModelPtr &model = m_store.appData();
    // Set even when there is no record: from then on numberOfRecords gives the asset and liability
    // pies one empty slice instead of none.
    m_computed = true;
    if (!model || model->nwLogArray().isEmpty()) {
        // Nothing of an earlier record may stay on the pies once the last record is gone.
        clearAll();
        return 0.0;
    }
    m_current = model->nwLogArray().first();
    const double nw = m_current->assets().value_or(0.0) - m_current->liabilities().value_or(0.0);
    m_sortedAssetLogs = m_current->assetLogs();
    m_sortedLiabilityLogs = m_current->liabilityLogs();
    sortLargestFirst(m_sortedAssetLogs);
    sortLargestFirst(m_sortedLiabilityLogs);
    m_passingAssetLogs.clear();
    m_passingLiabilityLogs.clear();
    for (const QLX_CategoryLogPtr &log : m_sortedAssetLogs)
        if (isAcceptableAssetLog(log))
            m_passingAssetLogs.append(log);
    for (const QLX_CategoryLogPtr &log : m_sortedLiabilityLogs)
        if (isAcceptableLiabilityLog(log))
            m_passingLiabilityLogs.append(log);
    m_displayedAssets = int(m_passingAssetLogs.size());
    m_displayedLiabilities = int(m_passingLiabilityLogs.size());
    if (m_selectedTagID)
        computeSingleTagSums();
    computeTagDistribution();
    computeTypeDistribution();
    return nw;
}

double PieChartModel::recordTotal(bool assets) const
{
    if (!m_current)
        return 0.0;
    return (assets ? m_current->assets() : m_current->liabilities()).value_or(0.0);
}

// Decides whether a category gets its own slice: it needs a record, a positive value, a category
// ID and a share above percentLimit; a share exactly at the limit does not pass. A total under
// 0.01 is refused first, which rules out dividing by zero or by a negative total.
static bool acceptable(const QLX_CategoryLogPtr &log, bool hasRecord, double total)
{
    if (!log || !hasRecord || total < 0.01)
        return false;
    const double value = log->value().value_or(0.0);
    return value > 0.0 && log->categoryID().has_value() && value / total > PieChartModel::percentLimit;
}

bool PieChartModel::isAcceptableAssetLog(const QLX_CategoryLogPtr &log) const
{
    return acceptable(log, bool(m_current), recordTotal(true));
}

bool PieChartModel::isAcceptableLiabilityLog(const QLX_CategoryLogPtr &log) const
{
    return acceptable(log, bool(m_current), recordTotal(false));
}

// Sums the chosen tag against the rest, over all logs and not just the passing ones. With tagged
// assets 300, other assets 500, a tagged loan of 100 and other loans of 200, the tag side is 200.
// The other side is 300 for net worth, 500 for assets and -200 for liabilities; for net worth the
// tag's share is 200 / 500 = 0.4. m_selectedTagID must be set, as it is dereferenced at once.
void PieChartModel::computeSingleTagSums()
{
    const QString tag = *m_selectedTagID;
    double s = 0.0;
    double o = 0.0;
    for (const QLX_CategoryLogPtr &log : m_sortedAssetLogs) {
        const double v = log->value().value_or(0.0);
        if (carriesTag(m_store.getAsset(log->categoryID().value_or(QString())), tag))
            s += v;
        else if (m_compareType != CompareLiabilities)
            o += v;
    }
    for (const QLX_CategoryLogPtr &log : m_sortedLiabilityLogs) {
        const double v = log->value().value_or(0.0);
        // Tagged liabilities reduce the tag's sum whatever the comparison type; the type only
        // governs what joins the other side.
        if (carriesTag(m_store.getLiability(log->categoryID().value_or(QString())), tag))
            s -= v;
        else if (m_compareType != CompareAssets)
            o -= v;
    }
    m_selectedTagValue = s;
    m_selectedTagOtherValue = o;
    // A tag that has gone since it was chosen leaves no name behind.
    const QLX_TagsPtr selected = m_store.getTag(tag);
    m_selectedTagName = selected ? selected->name().value_or(QString()) : QString();
    m_selectedTagAllOtherName = m_compareType == CompareNetWorth ? QStringLiteral("Remaining net worth")
                                : m_compareType == CompareAssets ? QStringLiteral("All other assets")
                                                                 : QStringLiteral("All other liabilities");
    // Liabilities may outweigh either side: the slices are drawn by their magnitudes, so
    // the two shares add to 100 % whatever the signs.
    m_selectedTagPercent = share(std::fabs(s), std::fabs(o) + std::fabs(s));
}

double PieChartModel::singleTagSliceShare(int index) const
{
    // Shares of the two magnitudes, as the slices are drawn; both 0 when nothing is held,
    // as no part of nothing is the whole of it.
    if (m_selectedTagValue == 0.0 && m_selectedTagOtherValue == 0.0)
        return 0.0;
    // Index 0 is the tag, any other index the rest; a stored share of 0.4 gives 40 and 60.
    return 100.0 * (index == 0 ? m_selectedTagPercent : 1.0 - m_selectedTagPercent);
}

// Gives each category to its first tag, so no value is counted twice. A category worth 50 with
// tags A and B adds 50 to A and nothing to B. Categories without tags, or whose first tag the
// store does not find, are left out of the total too. m_current must be set.
void PieChartModel::computeTagDistribution()
{
    // Maps a tag ID to its position in infos. The positions hold because infos is only appended to
    // while the map is in use; the sort comes after.
    QHash<QString, int> index;
    QList<PieChartTagInfo> infos;
    auto add = [&](const QLX_CategoryPtr &category, double value) {
        if (!category || !category->hasTags() || category->tags().isEmpty())
            return;
        const QString tagID = category->tags().first();
        const auto at = index.constFind(tagID);
        if (at != index.constEnd()) {
            infos[*at].totalValue += value;
            return;
        }
        if (const QLX_TagsPtr tag = m_store.getTag(tagID)) {
            index.insert(tagID, int(infos.size()));
            infos.append({tagID, tag->name().value_or(QString()), value});
        }
    };
    for (const QLX_CategoryLogPtr &log : m_current->assetLogs())
        add(m_store.getAsset(log->categoryID().value_or(QString())), log->value().value_or(0.0));
    // A liability adds its (positive) value to its tag as well.
    for (const QLX_CategoryLogPtr &log : m_current->liabilityLogs())
        add(m_store.getLiability(log->categoryID().value_or(QString())), log->value().value_or(0.0));
    m_allTagsTotal = 0.0;
    for (const PieChartTagInfo &info : infos)
        m_allTagsTotal += info.totalValue;
    std::stable_sort(infos.begin(), infos.end(),
                     [](const PieChartTagInfo &a, const PieChartTagInfo &b) { return a.totalValue > b.totalValue; });
    m_sortedTagInfos = infos;
}

// Relies on getCurrentLogItem having checked that appData exists.
void PieChartModel::computeTypeDistribution()
{
    const NWQueries queries(m_store.appData());
    QList<PieChartTypeInfo> infos;
    m_allTypesTotal = 0.0;
    for (const QLX_TypePtr &type : m_store.appData()->types()) {
        const double value = queries.getValueForType(type->ID());
        // Types worth 0 or less are skipped before the total grows, so the shares refer to the
        // visible slices alone.
        if (value <= 0.0)
            continue;
        infos.append({type->ID().value_or(QString()), type->name().value_or(QString()), value});
        m_allTypesTotal += value;
    }
    std::stable_sort(infos.begin(), infos.end(),
                     [](const PieChartTypeInfo &a, const PieChartTypeInfo &b) { return a.totalValue > b.totalValue; });
    m_sortedTypeInfos = infos;
}

// ---- the single-tag tab ----------------------------------------------------------------

QStringList PieChartModel::compareTypeTitles()
{
    return {QStringLiteral("Net worth"), QStringLiteral("Value of all assets"), QStringLiteral("Total liabilities")};
}

// Rebuilds the tag titles in the order of the store's tags, as singleTagSelectedTagChanged uses
// the same index. A stored choice whose tag is gone stays in m_selectedTagID with index -1; the
// first tag is taken only when nothing was stored, and that default is not written to the
// preferences.
void PieChartModel::reloadTags()
{
    m_tagTitles.clear();
    m_selectedTagID = m_preferences.stringValue(SelectedTagKey);
    m_selectedTagIndex = -1;
    const QLX_ModelPtr &model = m_store.appData();
    const QList<QLX_TagsPtr> tags = model ? model->tags() : QList<QLX_TagsPtr>();
    for (int i = 0; i < tags.size(); ++i) {
        m_tagTitles.append(tags[i]->name().value_or(QString()));
        if (m_selectedTagID && tags[i]->ID() == m_selectedTagID)
            m_selectedTagIndex = i;
    }
    if (!m_selectedTagID && !tags.isEmpty()) {
        m_selectedTagIndex = 0;
        m_selectedTagID = tags.first()->ID();
    }
}

// Remembers the choice here and in the preferences but computes nothing; the sums keep referring
// to the former tag until getCurrentLogItem runs. An index outside the tags changes nothing.
void PieChartModel::singleTagSelectedTagChanged(int index)
{
    const QLX_ModelPtr &model = m_store.appData();
    if (!model || index < 0 || index >= model->tags().size())
        return;
    m_selectedTagIndex = index;
    m_selectedTagID = model->tags()[index]->ID();
    if (m_selectedTagID)
        m_preferences.setValue(SelectedTagKey, *m_selectedTagID);
}

void PieChartModel::setSingleTagCompareTypeIndex(int index)
{
    // An index of 5 becomes 2 and -1 becomes 0. The other side's sum and name follow at the next
    // getCurrentLogItem.
    m_compareType = std::clamp(index, 0, 2);
}

// ---- settings --------------------------------------------------------------------------

void PieChartModel::loadPieChartSettings()
{
    m_nameInLabel = m_preferences.boolValue(PageNameInLabelKey).value_or(true);
    m_amountLabelDisplayType = int(m_preferences.integerValue(PageLabelTypeKey).value_or(1));
    // A stored type outside 0 to 2 is kept in m_amountLabelDisplayType as read, while m_labelStyle
    // falls back to 1: a stored 7 gives style 1. labelText goes by m_labelStyle, where 0 means no
    // figure, 1 the amount and 2 the percentage.
    m_labelStyle = (m_amountLabelDisplayType >= 0 && m_amountLabelDisplayType <= 2) ? m_amountLabelDisplayType : 1;
}

void PieChartModel::setAmountLabelDisplayType(int type)
{
    // Writes first and reads back, so the range check in loadPieChartSettings applies to a new
    // type as well.
    m_preferences.setValue(PageLabelTypeKey, type);
    loadPieChartSettings();
}

bool PieChartModel::showLegends() const
{
    return m_preferences.boolValue(ShowLegendKey).value_or(false);
}

void PieChartModel::setShowLegends(bool show)
{
    m_preferences.setValue(ShowLegendKey, show);
}

// ---- what each pie is handed -----------------------------------------------------------

QLX_CategoryLogPtr PieChartModel::passingLog(bool assets, int index) const
{
    // Answers null for an index outside the list, which covers the single empty slice of a pie
    // where nothing passes.
    const QList<QLX_CategoryLogPtr> &logs = assets ? m_passingAssetLogs : m_passingLiabilityLogs;
    return index >= 0 && index < logs.size() ? logs[index] : nullptr;
}

QString PieChartModel::categoryName(bool assets, const QLX_CategoryLogPtr &log) const
{
    const QString id = log->categoryID().value_or(QString());
    return (assets ? m_store.getAssetCategoryNameFromCategoryId(id) : m_store.getLiabilityCategoryNameFromCategoryId(id))
        .value_or(QString());
}

int PieChartModel::numberOfRecords(Pie pie) const
{
    switch (pie) {
    case NetWorthPie:
        // With the flag set, index 2 is dropped, the net worth slice; liabilities at 0 and assets
        // at 1 remain.
        return m_hasNegativeNW ? 2 : 3;
    case AssetPie:
    case LiabilityPie:
        if (!m_computed)
            return 0;
        // One empty slice when nothing passes; each pie counts its own slices, so the
        // asset pie's shades never follow the liability pie's count.
        return std::max(1, pie == AssetPie ? m_displayedAssets : m_displayedLiabilities);
    case SingleTagPie:
        return m_current && m_selectedTagID ? 2 : 0;
    case TagPie:
        return int(m_sortedTagInfos.size());
    case TypePie:
        return int(m_sortedTypeInfos.size());
    }
    return 0;
}

// Gives the size a slice is drawn with. The result is empty for an index without data, such as the
// empty slice of an asset pie.
std::optional<double> PieChartModel::value(Pie pie, int index) const
{
    switch (pie) {
    case NetWorthPie:
        if (!m_current)
            return index == 0 ? std::nullopt : std::optional<double>(0.0);
        if (index == 0)
            return recordTotal(false);
        if (index == 1)
            return recordTotal(true);
        return recordTotal(true) - recordTotal(false);
    case AssetPie:
    case LiabilityPie:
        if (const QLX_CategoryLogPtr log = passingLog(pie == AssetPie, index))
            return log->value();
        return std::nullopt;
    case SingleTagPie:
        // A negative side is drawn by its size; its label keeps the sign.
        return std::fabs(index == 0 ? m_selectedTagValue : m_selectedTagOtherValue);
    case TagPie:
        return index >= 0 && index < m_sortedTagInfos.size() ? std::optional<double>(m_sortedTagInfos[index].totalValue)
                                                              : std::nullopt;
    case TypePie:
        return index >= 0 && index < m_sortedTypeInfos.size()
                   ? std::optional<double>(m_sortedTypeInfos[index].totalValue)
                   : std::nullopt;
    }
    return 0.0;
}

std::optional<Fill> PieChartModel::sliceFill(Pie pie, int index) const
{
    using namespace PieChartPalette;
    switch (pie) {
    case NetWorthPie:
        if (index == 0)
            return gradient(Red);
        if (index == 1)
            return gradient(Green);
        if (index == 2)
            return gradient(Blue);
        return std::nullopt;
    case AssetPie:
    case LiabilityPie: {
        if (!passingLog(pie == AssetPie, index))
            return std::nullopt;
        // The largest category is the palest, the last one opaque.
        const float alpha = float(double(index + 1) * 0.9 / numberOfRecords(pie) + 0.1);
        // With three slices the alpha runs 0.4, 0.7, 1.0; a single slice gets 1.0. The count is at
        // least 1 here, so the division holds.
        return gradient(pie == AssetPie ? Green : Red, alpha);
    }
    case SingleTagPie:
        if (index == 0)
            return gradient(Orange);
        return gradient(m_compareType == CompareNetWorth ? Blue : m_compareType == CompareAssets ? Green : Red);
    case TagPie:
        if (index < 0 || index >= m_sortedTagInfos.size())
            return std::nullopt;
        return Fill::fromColor(lighterColorForColor(QColor::fromRgbF(1.0f, 0.59f, 0.0f), index, 1.0f));
    case TypePie:
        return Fill::fromColor(defaultSliceColor(index));
    }
    return std::nullopt;
}

// Raises each channel by a step per index and caps it at 1. For the tag pie's base (1.0, 0.59,
// 0.0), index 3 gives (1.0, 0.83, 0.27); from index 6 on green stays at 1.0. The index must not be
// negative, which sliceFill ensures.
QColor PieChartModel::lighterColorForColor(const QColor &color, int index, float alpha)
{
    const float r = color.redF(), g = color.greenF(), b = color.blueF();
    return QColor::fromRgbF(std::min(r + 0.07f * index, 1.0f), std::min(g + 0.08f * index, 1.0f),
                            std::min(b + 0.09f * index, 1.0f), alpha);
}

QString PieChartModel::labelAmount(double value)
{
    return NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(value);
}

QStringList PieChartModel::labelAmountShorterForms(double value)
{
    return NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).shorterForms(value);
}

QString PieChartModel::categoryNameAbbrev(const QString &name) const
{
    // At k = 15 a name of 17 characters stays whole, while one of 18 becomes 14 characters plus
    // three dots, 17 in all. The margin of 3 means that a cut name always ends up shorter than it
    // was.
    const int k = m_labelStyle == 0 ? 20 : 15;
    if (name.size() >= k + 3)
        return name.left(k - 1) + QStringLiteral("...");
    return name;
}

QString PieChartModel::label(Pie pie, int index) const
{
    return labelText(pie, index).text;
}

// The figures stand before the name in the asset and liability pies and after it in the tag and
// type pies; the net-worth pie has figures alone. A slice without data gets an empty label.
PieLabelText PieChartModel::labelText(Pie pie, int index) const
{
    // "Name - $amount (share)": the name may be shortened where room is short, never the figures.
    // Where room is short the amount may take a shorter form with a unit ("$1.2 M"), whole in
    // meaning, and then go without its share, rather than the name be left alone.
    const auto namedFigures = [](const QString &name, double amount, double percent) {
        // Inside the lambda this string hides the helper function share; percent arrives on a
        // scale of 0 to 100.
        const QString share = FixedDecimalText::percent(percent, 1);
        PieLabelText label = PieLabelText::named(QString(), name, QStringLiteral(" - %1 (%2)").arg(labelAmount(amount), share));
        const QStringList shorter = labelAmountShorterForms(amount);
        // The alternatives go from most to least telling: short amounts with the share, the full
        // amount without it, short amounts without it.
        for (const QString &form : shorter)
            label.shorterFigures.append({QString(), QStringLiteral(" - %1 (%2)").arg(form, share)});
        label.shorterFigures.append({QString(), QStringLiteral(" - %1").arg(labelAmount(amount))});
        for (const QString &form : shorter)
            label.shorterFigures.append({QString(), QStringLiteral(" - %1").arg(form)});
        return label;
    };
    switch (pie) {
    case NetWorthPie: {
        const std::optional<double> v = value(pie, index);
        if (!m_current || !v)
            return {};
        PieLabelText label(labelAmount(*v));
        for (const QString &shorter : labelAmountShorterForms(*v))
            label.shorterFigures.append({shorter, QString()});
        return label;
    }
    case AssetPie:
    case LiabilityPie: {
        const bool assets = pie == AssetPie;
        const QLX_CategoryLogPtr log = passingLog(assets, index);
        if (!log)
            return {};
        const double v = log->value().value_or(0.0);
        QString valuePart;
        // The percentage is of the record's full total, so with small categories left out the
        // labels can add to less than 100 %.
        if (m_labelStyle == 2)
            valuePart = FixedDecimalText::percent(share(v * 100.0, recordTotal(assets)), 0);
        else if (m_labelStyle == 1)
            valuePart = labelAmount(v);
        if (!m_nameInLabel)
            return valuePart;
        const QString name = categoryNameAbbrev(categoryName(assets, log));
        if (m_labelStyle == 0)
            return PieLabelText::named(QString(), name, QString());
        PieLabelText label = PieLabelText::named(valuePart + QLatin1Char('-'), name, QString());
        if (m_labelStyle == 1)
            for (const QString &shorter : labelAmountShorterForms(v))
                label.shorterFigures.append({shorter + QLatin1Char('-'), QString()});
        return label;
    }
    case SingleTagPie: {
        if (numberOfRecords(pie) == 0)
            return {};
        return index == 0 ? namedFigures(m_selectedTagName, m_selectedTagValue, singleTagSliceShare(0))
                          : namedFigures(m_selectedTagAllOtherName, m_selectedTagOtherValue, singleTagSliceShare(1));
    }
    case TagPie:
        if (index < 0 || index >= m_sortedTagInfos.size())
            return {};
        return namedFigures(m_sortedTagInfos[index].tagName, m_sortedTagInfos[index].totalValue,
                            share(m_sortedTagInfos[index].totalValue, m_allTagsTotal) * 100.0);
    case TypePie:
        if (index < 0 || index >= m_sortedTypeInfos.size())
            return {};
        return namedFigures(m_sortedTypeInfos[index].typeName, m_sortedTypeInfos[index].totalValue,
                            share(m_sortedTypeInfos[index].totalValue, m_allTypesTotal) * 100.0);
    }
    return {};
}

std::optional<QString> PieChartModel::legendTitle(Pie pie, int index) const
{
    switch (pie) {
    case NetWorthPie:
        if (index == 0)
            return platform::localized("Liabilities");
        if (index == 1)
            return platform::localized("Assets");
        if (index == 2)
            return platform::localized("Net Worth");
        return QStringLiteral("N/A");
    case AssetPie:
    case LiabilityPie:
        // Titles stop after index 9, in step with the ten rows legendRowCount allows.
        if (index > 9)
            return std::nullopt;
        if (const QLX_CategoryLogPtr log = passingLog(pie == AssetPie, index))
            return categoryName(pie == AssetPie, log);
        return std::nullopt;
    case SingleTagPie:
        return QStringLiteral("%1 (%2)").arg(index == 0 ? m_selectedTagName : m_selectedTagAllOtherName,
                                             labelAmount(index == 0 ? m_selectedTagValue : m_selectedTagOtherValue));
    case TagPie:
        if (index > 9 || index < 0 || index >= m_sortedTagInfos.size())
            return std::nullopt;
        return QStringLiteral("%1 (%2)").arg(m_sortedTagInfos[index].tagName,
                                             labelAmount(m_sortedTagInfos[index].totalValue));
    case TypePie:
        if (index > 9 || index < 0 || index >= m_sortedTypeInfos.size())
            return std::nullopt;
        return QStringLiteral("%1 (%2)").arg(m_sortedTypeInfos[index].typeName,
                                             labelAmount(m_sortedTypeInfos[index].totalValue));
    }
    return QStringLiteral("N/A");
}

int PieChartModel::legendRowCount(Pie pie) const
{
    switch (pie) {
    case NetWorthPie:
        return 3;
    case AssetPie:
        // m_displayedAssets is used and not numberOfRecords, so the empty slice of a pie without
        // passing categories gets no legend row.
        return std::min(m_displayedAssets, 10);
    case LiabilityPie:
        return std::min(m_displayedLiabilities, 10);
    case SingleTagPie:
        return 2;
    case TagPie:
        return std::min(int(m_sortedTagInfos.size()), 10);
    case TypePie:
        return std::min(int(m_sortedTypeInfos.size()), 10);
    }
    return 0;
}

double PieChartModel::startAngle(Pie pie) const
{
    // Half the angle of the tag's slice: at a share of 0.4 the slice spans 0.8π and the start is
    // 0.4π, so a slice running clockwise from there is centred on angle 0.
    return pie == SingleTagPie ? m_selectedTagPercent * std::numbers::pi : StartAngle;
}

// Collects what is shown about one slice. The colour is set whatever the index, while name and
// amount stay empty for a slice without data.
PieChartModel::SliceInfo PieChartModel::sliceInfo(Pie pie, int index) const
{
    using namespace PieChartPalette;
    auto amount = [](double v) { return NWCurrencyFormatter::currencyFormattedString(v, false); };
    auto withShare = [&](double v, double percent, int decimals) {
        return QStringLiteral("%1 (%2)").arg(amount(v), FixedDecimalText::percent(percent, decimals));
    };
    SliceInfo info;
    switch (pie) {
    case NetWorthPie:
        info.color = index == 0 ? end(Red) : index == 1 ? end(Green) : end(Blue);
        if (index >= 0 && index <= 2)
            info.name = platform::localized(index == 0 ? "Liabilities" : index == 1 ? "Assets" : "Net Worth");
        // Dereferencing the result of value needs both conditions: with a record, indexes 0 to 2
        // of this pie have a value.
        if (m_current && index >= 0 && index <= 2)
            info.amount = amount(*value(pie, index));
        break;
    case AssetPie:
    case LiabilityPie: {
        const bool assets = pie == AssetPie;
        info.color = end(assets ? Green : Red);
        if (const QLX_CategoryLogPtr log = passingLog(assets, index)) {
            const double v = log->value().value_or(0.0);
            info.name = categoryName(assets, log);
            // Assets ask for one decimal in the share, liabilities for none.
            info.amount = withShare(v, share(v * 100.0, recordTotal(assets)), assets ? 1 : 0);
        }
        break;
    }
    case SingleTagPie: {
        info.color = index == 0 ? PopupOrange
                                : end(m_compareType == CompareNetWorth ? Blue
                                      : m_compareType == CompareAssets ? Green
                                                                       : Red);
        if (numberOfRecords(pie) == 0)
            break;
        // The signed sum is shown here, while value returns its magnitude for drawing.
        const double v = index == 0 ? m_selectedTagValue : m_selectedTagOtherValue;
        info.name = index == 0 ? m_selectedTagName : m_selectedTagAllOtherName;
        info.amount = withShare(v, singleTagSliceShare(index), 1);
        break;
    }
    case TagPie:
        info.color = PopupOrange;
        if (index >= 0 && index < m_sortedTagInfos.size()) {
            const PieChartTagInfo &tag = m_sortedTagInfos[index];
            info.name = tag.tagName;
            info.amount = withShare(tag.totalValue, share(100.0 * tag.totalValue, m_allTagsTotal), 0);
        }
        break;
    case TypePie:
        info.color = PopupOrange;
        if (index >= 0 && index < m_sortedTypeInfos.size()) {
            const PieChartTypeInfo &type = m_sortedTypeInfos[index];
            info.name = type.typeName;
            info.amount = withShare(type.totalValue, share(100.0 * type.totalValue, m_allTypesTotal), 0);
        }
        break;
    }
    return info;
}

/*
 * Answers questions about the archive by walking its record list, along two paths. For a single
 * category, history() picks one log per record and categorySeries() turns those logs into chart
 * points. For a type or a tag, CategoryIndex first works out the matching category IDs of each
 * side, and then sumSeries() adds up their logs in every record, or newestRecordValue() in the
 * first record only. The object holds a plain pointer to the archive and does not keep it alive,
 * so the archive must outlive it.
 */
#include "model/NWQueries.h"

#include "model/CategoryIndex.h"
#include "model/ModelValues.h"

#include <algorithm>
#include <cmath>

namespace {

// The accessors return references, so the empty lists they fall back on must outlive the call; a
// local list would leave the caller with a dangling reference.
const QList<QLX_NWLogPtr> kNoRecords;
const QList<QLX_CategoryPtr> kNoCategories;

// A value of this magnitude or less counts as zero for the histories without zero values.
constexpr double kZeroValueLimit = 0.00001;

} // namespace

const QList<QLX_NWLogPtr> &NWQueries::records() const
{
    return m_model ? m_model->nwLogArray() : kNoRecords;
}

const QList<QLX_CategoryPtr> &NWQueries::assetCategories() const
{
    return m_model ? m_model->assetscat() : kNoCategories;
}

const QList<QLX_CategoryPtr> &NWQueries::liabilityCategories() const
{
    return m_model ? m_model->liabilitycat() : kNoCategories;
}

// Records without a log of the category are skipped, so the result can be shorter than the record
// list and positions in the two do not correspond.
QList<QLX_CategoryLogPtr> NWQueries::history(Side side, const std::optional<QString> &categoryID,
                                             bool returnZeroValues) const
{
    QList<QLX_CategoryLogPtr> result;
    if (!categoryID)
        return result;
    for (const auto &record : records()) {
        if (!record)
            continue;
        const auto &logs = side == Side::Asset ? record->assetLogs() : record->liabilityLogs();
        // Only the first log with the ID counts in a record. If the zero test below rejects it, a
        // later log with the same ID is not tried.
        const auto found = std::find_if(logs.cbegin(), logs.cend(), [&](const QLX_CategoryLogPtr &log) {
            return log && ModelValues::sameText(log->categoryID(), categoryID);
        });
        if (found == logs.cend())
            continue;
        const QLX_CategoryLogPtr &log = *found;
        // The magnitude is tested, so negative values stay: 0, 120, -3 and a missing value leave
        // 120 and -3. A value of exactly 0.00001 is dropped.
        if (!returnZeroValues && !(log->value() && std::fabs(*log->value()) > kZeroValueLimit))
            continue;
        result.append(log);
    }
    return result;
}

QList<QLX_CategoryLogPtr> NWQueries::recordsForAssetCategoryLogs(const std::optional<QString> &categoryID,
                                                                 bool returnZeroValues) const
{
    return history(Side::Asset, categoryID, returnZeroValues);
}

QList<QLX_CategoryLogPtr> NWQueries::recordsForLiabilityCategoryLogs(const std::optional<QString> &categoryID,
                                                                     bool returnZeroValues) const
{
    return history(Side::Liability, categoryID, returnZeroValues);
}

QList<NWChartLog> NWQueries::categorySeries(Side side, const std::optional<QString> &categoryID,
                                            Order order) const
{
    // Zero values are asked for, so that a month at 0 shows as a point on the chart and not as a
    // gap.
    const QList<QLX_CategoryLogPtr> logs = history(side, categoryID, true);
    QList<NWChartLog> points;
    points.reserve(logs.size());
    // Liability points are made like asset points: the value goes to `nw` on both sides.
    for (const auto &log : logs)
        points.append(NWChartLog::withAssetLog(*log));
    // history() follows the record list, newest first, so only the oldest-first order needs a
    // reversal.
    if (order == Order::OldestFirst)
        std::reverse(points.begin(), points.end());
    return points;
}

QList<NWChartLog> NWQueries::arrayOfAssetLogsFor(const std::optional<QString> &categoryID) const
{
    return categorySeries(Side::Asset, categoryID, Order::OldestFirst);
}

QList<NWChartLog> NWQueries::arrayOfLiabilityLogsFor(const std::optional<QString> &categoryID) const
{
    return categorySeries(Side::Liability, categoryID, Order::OldestFirst);
}

QList<NWChartLog> NWQueries::arrayOfSortedAssetLogsFor(const std::optional<QString> &categoryID) const
{
    return categorySeries(Side::Asset, categoryID, Order::NewestFirst);
}

QList<NWChartLog> NWQueries::arrayOfSortedLiabilityLogsFor(const std::optional<QString> &categoryID) const
{
    return categorySeries(Side::Liability, categoryID, Order::NewestFirst);
}

// Unlike a category series, this makes a point for a record even when none of its logs match, so
// the time axis has no gaps for such months.
QList<NWChartLog> NWQueries::sumSeries(const QSet<QString> &assetIds, const QSet<QString> &liabilityIds) const
{
    const auto &all = records();
    QList<NWChartLog> points;
    points.reserve(all.size());
    // Walking the newest-first list backwards gives the points oldest first without a sort.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        const QLX_NWLogPtr &record = *it;
        if (!record)
            continue;
        NWChartLog point;
        point.year = ModelValues::int32Value(record->year());
        point.month = ModelValues::int32Value(record->month());
        point.assets = CategoryIndex::sumLogs(record->assetLogs(), assetIds);
        point.liabilities = CategoryIndex::sumLogs(record->liabilityLogs(), liabilityIds);
        // Net worth covers the selected categories only, not the record's own total: selected
        // assets of 900 and liabilities of 250 give 650.
        point.nw = point.assets - point.liabilities;
        points.append(point);
    }
    return points;
}

QList<NWChartLog> NWQueries::arrayOfTypeCategoryLogs(const std::optional<QString> &typeID) const
{
    return sumSeries(CategoryIndex::idsOfType(assetCategories(), typeID),
                     CategoryIndex::idsOfType(liabilityCategories(), typeID));
}

QList<NWChartLog> NWQueries::arrayOfTaggedCategoryLogs(const QStringList &selectedTagIDs) const
{
    // As a set, a tag selected twice counts once, and each membership test stays cheap.
    const QSet<QString> tags(selectedTagIDs.cbegin(), selectedTagIDs.cend());
    return sumSeries(CategoryIndex::idsCarryingAnyTag(assetCategories(), tags),
                     CategoryIndex::idsCarryingAnyTag(liabilityCategories(), tags));
}

// Relies on the list being sorted newest first. The result is negative when liabilities prevail: a
// tag found only on a liability of 200 gives -200.
double NWQueries::newestRecordValue(const QSet<QString> &assetIds, const QSet<QString> &liabilityIds) const
{
    if (records().isEmpty() || !records().first())
        return 0.0;
    const QLX_NWLog &newest = *records().first();
    return CategoryIndex::sumLogs(newest.assetLogs(), assetIds)
           - CategoryIndex::sumLogs(newest.liabilityLogs(), liabilityIds);
}

double NWQueries::getValueForType(const std::optional<QString> &typeID) const
{
    if (!typeID)
        return 0.0;
    return newestRecordValue(CategoryIndex::idsOfType(assetCategories(), typeID),
                             CategoryIndex::idsOfType(liabilityCategories(), typeID));
}

double NWQueries::getValueForTag(const std::optional<QString> &tagID) const
{
    if (!tagID)
        return 0.0;
    // Dereferences the ID without a test, which the early return above allows.
    const auto carriesTag = [&](const QLX_Category &category) { return category.tags().contains(*tagID); };
    return newestRecordValue(CategoryIndex::idsWhoseFirstCategory(assetCategories(), carriesTag),
                             CategoryIndex::idsWhoseFirstCategory(liabilityCategories(), carriesTag));
}

// Unlike the look-ups that stop at the first category of an ID, this goes on through both sides
// until one carries a selected tag.
bool NWQueries::isCategoryTagged(const std::optional<QString> &categoryID, const QStringList &selectedTagIDs) const
{
    if (!categoryID || selectedTagIDs.isEmpty())
        return false;
    const QSet<QString> tags(selectedTagIDs.cbegin(), selectedTagIDs.cend());
    for (const auto *list : {&assetCategories(), &liabilityCategories()}) {
        for (const auto &category : *list) {
            if (!category || !ModelValues::sameText(category->ID(), categoryID))
                continue;
            for (const QString &tag : category->tags()) {
                if (tags.contains(tag))
                    return true;
            }
        }
    }
    return false;
}

QString NWQueries::getTagNames(const QStringList &tagIDs) const
{
    // Counting the IDs first allows one pass over the archive's tags, which sets the order of the
    // names. With tags A and B in the archive, the IDs of B, A, B give "(A,B,B)".
    QHash<QString, int> occurrences;
    for (const QString &id : tagIDs)
        ++occurrences[id];

    QString text = QStringLiteral("(");
    if (m_model) {
        for (const auto &tag : m_model->tags()) {
            if (!tag || !tag->ID())
                continue;
            // Gives 0 for a tag that was not asked for, so it adds no text. An ID that no tag has
            // is passed over in silence.
            const int times = occurrences.value(*tag->ID());
            for (int i = 0; i < times; ++i) {
                // The comma test looks at the text so far: after a leading tag with an empty
                // name the next name still follows "(" directly.
                if (text.size() > 1)
                    text += u',';
                text += tag->name().value_or(QString());
            }
        }
    }
    text += u')';
    return text;
}

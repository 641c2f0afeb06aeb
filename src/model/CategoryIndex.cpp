/*
 * Turns category lists into sets of IDs and sums the logs whose category ID is in such a set. Two
 * of the queries judge an ID by its first category alone, while the tag query lets any category
 * with that ID bring it in. Null entries and entries without an ID are skipped throughout.
 */
#include "model/CategoryIndex.h"

namespace CategoryIndex {

QSet<QString> idsWhoseFirstCategory(const QList<QLX_CategoryPtr> &categories,
                                    const std::function<bool(const QLX_Category &)> &test)
{
    QSet<QString> seen;
    QSet<QString> passing;
    for (const auto &category : categories) {
        if (!category || !category->ID() || seen.contains(*category->ID()))
            continue;
        // Marked as seen before the test, so a first category that fails still settles its ID: a
        // failing "A" followed by a passing "A" leaves "A" out.
        seen.insert(*category->ID());
        if (test(*category))
            passing.insert(*category->ID());
    }
    return passing;
}

QSet<QString> idsOfType(const QList<QLX_CategoryPtr> &categories, const std::optional<QString> &typeID)
{
    if (!typeID)
        return {};
    return idsWhoseFirstCategory(categories, [&](const QLX_Category &category) {
        return category.TypeID() && *category.TypeID() == *typeID;
    });
}

QSet<QString> idsCarryingAnyTag(const QList<QLX_CategoryPtr> &categories, const QSet<QString> &tagIDs)
{
    QSet<QString> ids;
    if (tagIDs.isEmpty())
        return ids;
    for (const auto &category : categories) {
        if (!category || !category->ID())
            continue;
        for (const QString &tag : category->tags()) {
            if (tagIDs.contains(tag)) {
                ids.insert(*category->ID());
                break;
            }
        }
    }
    return ids;
}

double sumLogs(const QList<QLX_CategoryLogPtr> &logs, const QSet<QString> &ids)
{
    double sum = 0.0;
    if (ids.isEmpty())
        return sum;
    for (const auto &log : logs) {
        if (log && log->categoryID() && ids.contains(*log->categoryID()))
            sum += log->value().value_or(0.0);
    }
    return sum;
}

} // namespace CategoryIndex

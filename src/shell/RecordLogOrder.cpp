/*
 * Orders a record's logs by a category list in three passes: index the first log of each category
 * ID, pick those logs in category order, then append what was not picked. The result is a new
 * list, as long as the stored one.
 */
#include "shell/RecordLogOrder.h"

#include "model/QLX_Model.h"

#include <QHash>

QList<QLX_CategoryLogPtr> RecordLogOrder::orderedLogs(const QLX_NWLog &record, bool asset,
                                                      const QList<QLX_CategoryPtr> &categories)
{
    const QList<QLX_CategoryLogPtr> &stored = asset ? record.assetLogs() : record.liabilityLogs();

    // The index of the first stored log of each category ID.
    QHash<QString, qsizetype> firstLog;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QLX_CategoryLogPtr &log = stored.at(i);
        if (log && log->categoryID() && !firstLog.contains(*log->categoryID()))
            firstLog.insert(*log->categoryID(), i);
    }

    QList<QLX_CategoryLogPtr> ordered;
    ordered.reserve(stored.size());
    QList<bool> taken(stored.size(), false);
    for (const QLX_CategoryPtr &category : categories) {
        if (!category || !category->ID())
            continue;
        const auto found = firstLog.constFind(*category->ID());
        // A category ID listed twice finds its log taken the second time, so no log is added
        // twice.
        if (found == firstLog.constEnd() || taken.at(*found))
            continue;
        taken[*found] = true;
        ordered.append(stored.at(*found));
    }
    // Stored B, A, B, X with categories A, B: the loop above picks indexes 1 and 0, this one adds
    // 2 and 3.
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (!taken.at(i))
            ordered.append(stored.at(i));
    }
    return ordered;
}

QList<QLX_CategoryLogPtr> RecordLogOrder::orderedLogs(const QLX_NWLog &record, bool asset, const QLX_Model &model)
{
    return orderedLogs(record, asset, asset ? model.assetscat() : model.liabilitycat());
}

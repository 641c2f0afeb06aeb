#pragma once

#include "model/QLX_Category.h"
#include "model/QLX_CategoryLog.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The small per-call indexes that the queries and period reports build, so that summing a
// record's logs needs one hash look-up per log instead of a walk of the category list.
// Built afresh by each call; nothing here is cached.
namespace CategoryIndex {

// The IDs whose category (the first in list order with that ID, as the store's look-up by
// ID finds it) passes `test`. Later categories with the same ID are not looked at.
QSet<QString> idsWhoseFirstCategory(const QList<QLX_CategoryPtr> &categories,
                                    const std::function<bool(const QLX_Category &)> &test);

// The IDs whose category bears the type, by the look-up rule above. No type matches nothing.
QSet<QString> idsOfType(const QList<QLX_CategoryPtr> &categories, const std::optional<QString> &typeID);

// The IDs of every category (not only the first of an ID) that carries at least one of
// the tags.
QSet<QString> idsCarryingAnyTag(const QList<QLX_CategoryPtr> &categories, const QSet<QString> &tagIDs);

// The sum of the values of the logs whose category ID is in `ids`; a log without a value
// adds 0, a log without a category ID adds nothing.
double sumLogs(const QList<QLX_CategoryLogPtr> &logs, const QSet<QString> &ids);

} // namespace CategoryIndex

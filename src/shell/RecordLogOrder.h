#pragma once

#include "model/QLX_Category.h"
#include "model/QLX_CategoryLog.h"
#include "model/QLX_NWLog.h"

#include <QList>

class QLX_Model;

// The order in which the dashboard's charts show a record's category logs: the order of
// the store's category list. The record itself is never changed (a view that rewrote its
// log lists would have the next save write that order into the data file).
class RecordLogOrder {
public:
    // The record's asset logs (`asset`) or liability logs in the order of `categories`, as
    // a new list: for each category the first log with its ID; then every other log (of a
    // category not in the list, a second log of one that is, or one without an ID) in its
    // stored order, so that nothing the record holds is left out.
    static QList<QLX_CategoryLogPtr> orderedLogs(const QLX_NWLog &record, bool asset,
                                                 const QList<QLX_CategoryPtr> &categories);
    // The same with the model's asset or liability category list.
    static QList<QLX_CategoryLogPtr> orderedLogs(const QLX_NWLog &record, bool asset, const QLX_Model &model);
};

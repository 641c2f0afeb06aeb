#pragma once

// Puts a monthly record into a store as the record editor would leave it: the logs carry the
// record's month, the totals are their sums and the record list stays newest first. For test
// programs that link the model.

#include "model/NWData.h"
#include "model/QLX_CategoryLog.h"

#include <QList>

namespace testsupport {

inline QLX_NWLogPtr addMonthlyRecord(NWData &store, int year, int month, const QList<QLX_CategoryLogPtr> &assetLogs,
                                     const QList<QLX_CategoryLogPtr> &liabilityLogs, const QString &note = QString())
{
    QLX_NWLogPtr record = store.insertNewNWLog();
    record->setYear(year);
    record->setMonth(month);
    double sum = 0;
    const auto stamped = [&](const QList<QLX_CategoryLogPtr> &logs) {
        sum = 0;
        QList<QLX_CategoryLogPtr> out;
        for (const auto &log : logs) {
            out.append(edited(*log, [&](QLX_CategoryLog &made) {
                made.setYear(year);
                made.setMonth(month);
            }));
            sum += log->value().value_or(0);
        }
        return out;
    };
    record->setAssetLogs(stamped(assetLogs));
    const double assets = sum;
    record->setLiabilityLogs(stamped(liabilityLogs));
    const double liabilities = sum;
    record->setAssets(assets);
    record->setLiabilities(liabilities);
    record->setNw(assets - liabilities);
    record->setNote(note);
    store.sortNWArray(store.appData()->nwLogArray());
    return record;
}

} // namespace testsupport

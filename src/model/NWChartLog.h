#pragma once

#include "model/QLX_CategoryLog.h"
#include "model/QLX_NWLog.h"

#include <QtGlobal>

// One point of a chart series: one month. A value type: series are new lists of new points.
struct NWChartLog {
    qint32 year = 0;
    qint32 month = 0; // 1 to 12
    double assets = 0.0;
    double liabilities = 0.0;
    double nw = 0.0;
    // A point the line chart projects into future months rather than one taken from a record;
    // no maker below sets it.
    bool isTrendPoint = false;

    NWChartLog() = default;

    // Year, month, assets and liabilities of the record; `nw` is assets − liabilities of the
    // two values just read, not the record's own stored net worth, which may disagree.
    static NWChartLog withNWLog(const QLX_NWLog &log);
    // Year and month of the log, its value in `nw`, assets and liabilities 0.
    static NWChartLog withAssetLog(const QLX_CategoryLog &log);
    // The same point as withAssetLog: a liability's value is carried in `nw` as well.
    static NWChartLog withLiabilityLog(const QLX_CategoryLog &log);

    bool operator==(const NWChartLog &) const = default;
};

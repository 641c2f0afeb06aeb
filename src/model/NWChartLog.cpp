/*
 * Makes chart points from records and category logs, reading absent numbers as 0.
 */
#include "model/NWChartLog.h"

#include "model/ModelValues.h"

NWChartLog NWChartLog::withNWLog(const QLX_NWLog &log)
{
    NWChartLog point;
    point.year = ModelValues::int32Value(log.year());
    point.month = ModelValues::int32Value(log.month());
    point.assets = ModelValues::doubleValue(log.assets());
    point.liabilities = ModelValues::doubleValue(log.liabilities());
    // Assets of 500 without liabilities give 500; larger liabilities give a negative figure.
    point.nw = point.assets - point.liabilities;
    return point;
}

NWChartLog NWChartLog::withAssetLog(const QLX_CategoryLog &log)
{
    NWChartLog point;
    point.year = ModelValues::int32Value(log.year());
    point.month = ModelValues::int32Value(log.month());
    point.nw = ModelValues::doubleValue(log.value());
    return point;
}

NWChartLog NWChartLog::withLiabilityLog(const QLX_CategoryLog &log)
{
    // The sign is kept: a liability stored as 300 is plotted at 300, not -300.
    return withAssetLog(log);
}

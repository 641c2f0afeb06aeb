#pragma once

#include <QDateTime>

// One row of a printed period report: one month of one quantity.
struct NWReportRecord {
    // Day 1 of the row's month (DateUtilities::dateWithYear); invalid until a builder sets it.
    QDateTime recordDate;
    double amount = 0.0;
    // Amount minus the previous amount; 0 when the row has no change.
    double changeAmount = 0.0;
    // The change over the size of the previous amount (0.05 is 5 %), so its sign is the
    // change's also when the previous amount is negative; 0 without change.
    double changePercent = 0.0;

    bool operator==(const NWReportRecord &) const = default;
};

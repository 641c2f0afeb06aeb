#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

// One bar of the annual chart, made and filled by the chart itself. `date` and `note` are
// part of the record but nothing sets them.
struct NWAnnualLog {
    bool isTrendPoint = false; // a projected year
    double assets = 0.0;
    double liabilities = 0.0;
    qint32 year = 0;
    std::optional<QDateTime> date;
    std::optional<QString> note;

    bool operator==(const NWAnnualLog &) const = default;
};

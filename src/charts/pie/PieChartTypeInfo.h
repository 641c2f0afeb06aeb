#pragma once

#include <QString>

// One type's share of the newest record on the pie page.
struct PieChartTypeInfo {
    QString typeID;
    QString typeName;
    double totalValue = 0.0; // base currency
};

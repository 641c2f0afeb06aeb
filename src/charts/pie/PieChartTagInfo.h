#pragma once

#include <QString>

// One tag's share of the newest record on the pie page.
struct PieChartTagInfo {
    QString tagID;
    QString tagName;
    double totalValue = 0.0; // base currency
};

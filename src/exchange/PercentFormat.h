#pragma once

#include <QString>

// The one percentage form of tables and printed reports: one decimal, no grouping, a leading
// minus for negative values, the locale's digits and percent sign (0.052 -> "5.2%").
class PercentFormat {
public:
    static QString percentText(double fraction);
};

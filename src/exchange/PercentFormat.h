#pragma once

#include <QString>

// The one percentage form of tables and printed reports: one decimal, no grouping, in the
// user's own number format as the money amounts beside it (digits, decimal mark, minus and
// percent sign): 0.052 -> "5.2%" in English, "5,2%" in Polish.
class PercentFormat {
public:
    static QString percentText(double fraction);
    // A change between two amounts and its share of the older one, with one sign for both:
    // "+$1,524  (+26.9%)", "-$1,524  (-26.9%)". The amount goes through the money formatter
    // in the locale's own negative form, so it never stands in parentheses beside a minus.
    static QString changeText(double change, double fraction);
};

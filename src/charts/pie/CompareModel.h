#pragma once

#include "model/TypedNumber.h"

#include "charts/pie/NationalStatistics.h"
#include "model/QLX_NWLog.h"
#include "plot/PlotRange.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class NWData;

// The rules of the comparison page without widgets: the records of two chosen months and
// their summary (amounts, changes, percentages), the rows and totals of the detailed
// comparison per category, and the eight statistics charts (shown values, axis labels,
// ranges, captions) with the exchange rate they are multiplied by.
class CompareModel {
public:
    static constexpr int FirstMenuYear = 1974;
    static constexpr int LastMenuYear = 2054;
    static constexpr int YearListLength = 80; // this year - 40 up to this year + 39

    struct Summary {
        QString a1, l1, nw1, a2, l2, nw2;
        QString ad, ld, nwd; // changes as amounts
        QString ap, lp, nwp; // changes as percentages
    };
    struct CategoryRow {
        QString name;
        QString value1, value2, diff;
        // Each amount's shorter forms ("$1.2 T"), for a column too narrow for it.
        QStringList shorter1, shorter2, shorterDiff;
    };
    struct Totals {
        QString log1, log2, diff;
    };
    struct AxisLabel {
        QString text;
        double location = 0.0;
    };
    struct ChartAxes {
        QList<AxisLabel> xLabels;
        QList<AxisLabel> yLabels;
        double largest = 0.0;
        double smallest = 0.0;
        PlotRange yRange;
    };
    // The eight charts: group × (average, median), in page order.
    struct Chart {
        NationalStatistics::GroupKind group;
        bool median;
        QString identifier;
    };
    static const QList<Chart> &charts();

    explicit CompareModel(NWData &store);

    // ---- months ----
    struct MonthPair {
        int month1 = 1, year1 = 1, month2 = 1, year2 = 1;
    };
    // The months a page opens on: the newest record's month (second) and the newest month
    // before it that has a record (first), or the month before it where no other has one;
    // without records, `today`'s month and the one before it.
    MonthPair defaultMonths(const QDate &today) const;
    // What a month without a record shows in place of its amounts.
    static QString noRecordText();

    // The first record of the store's list (newest first) of that month, or none.
    QLX_NWLogPtr nwLogWithYear(int year, int month) const;
    Summary summary(int month1, int year1, int month2, int year2) const;
    // The detailed comparison's two records.
    void setCompareLogs(QLX_NWLogPtr first, QLX_NWLogPtr second);
    const QLX_NWLogPtr &compareLog1() const { return m_log1; }
    const QLX_NWLogPtr &compareLog2() const { return m_log2; }
    int categoryCount(bool assets) const;
    CategoryRow categoryRow(bool assets, int row) const;
    Totals totals(bool assets) const;
    // "%6.2f%%" of 100 × (v2 − v1) / |v1|, 0 when v1 is 0: the percentage against the size
    // of the earlier amount, so a rise never shows negative.
    static QString changePercent(double v1, double v2);
    static QString money(double amount);

    // ---- statistics ----
    double myCurrentNW() const { return m_myNW; }
    void setMyCurrentNW(double value) { m_myNW = value; }
    double exchangeRate() const { return m_rate; }
    void setExchangeRate(double rate) { m_rate = rate; }
    // A typed rate in the user's locale; none when it does not read as a finite number of
    // at least 0 (the caller then keeps the rate it had).
    static std::optional<double> parseRate(const QString &text);
    static TypedNumber::Reading interpretRate(const QString &text);
    static QString rateText(double rate);
    int barCount(int chart) const;
    // Bar 0 is the user's net worth as it stands; the others the table × the rate.
    std::optional<double> shownValue(int chart, int index) const;
    ChartAxes axes(int chart) const;
    QString title(int chart) const;
    // The popover's caption of a bar.
    QString caption(int chart, int index) const;

private:
    NWData &m_store;
    QLX_NWLogPtr m_log1;
    QLX_NWLogPtr m_log2;
    double m_myNW = 300000.0;
    double m_rate = 1.0;
};

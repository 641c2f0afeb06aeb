#include "reports/PrintColumns.h"

#include <algorithm>
#include <numeric>

namespace {

// Takes up to `excess` from the columns `which` selects, each in proportion to what it can
// give above its floor; answers what is still to be taken.
double shrink(QList<double> &widths, const QList<double> &floors, const QList<bool> &which, double excess)
{
    double slack = 0;
    for (qsizetype i = 0; i < widths.size(); ++i)
        if (which[i])
            slack += std::max(0.0, widths[i] - floors[i]);
    if (excess <= 0 || slack <= 0)
        return std::max(0.0, excess);
    const double taken = std::min(excess, slack);
    for (qsizetype i = 0; i < widths.size(); ++i)
        if (which[i])
            widths[i] -= std::max(0.0, widths[i] - floors[i]) * taken / slack;
    return excess - taken;
}

} // namespace

QList<PrintColumns::Placed> PrintColumns::fit(double left, const QList<double> &gaps, const QList<Column> &columns,
                                              double pageWidth)
{
    QList<double> widths, floors, gapWidths = gaps;
    QList<bool> names, figures;
    for (const Column &column : columns) {
        // A column drawn narrower than its widest figure widens: the figure stays whole.
        widths << (column.name ? column.width : std::max(column.width, column.minimum));
        floors << (column.name ? std::min(column.minimum, column.width) : column.minimum);
        names << column.name;
        figures << !column.name;
    }
    gapWidths.resize(std::max<qsizetype>(0, columns.size() - 1), 0.0);
    const auto total = [&] {
        return left + std::accumulate(widths.begin(), widths.end(), 0.0)
            + std::accumulate(gapWidths.begin(), gapWidths.end(), 0.0);
    };
    double excess = total() - pageWidth;
    excess = shrink(widths, floors, names, excess);
    excess = shrink(widths, floors, figures, excess);
    if (excess > 0) {
        // The indent, then the gaps, down to a few points between neighbours.
        const double indent = std::min(left, excess);
        left -= indent;
        excess -= indent;
        QList<double> gapFloors(gapWidths.size(), MinimumGap);
        excess = shrink(gapWidths, gapFloors, QList<bool>(gapWidths.size(), true), excess);
    }
    QList<Placed> placed;
    double x = left;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (i > 0)
            x += gapWidths[i - 1];
        placed.append({x, widths[i]});
        x += widths[i];
    }
    return placed;
}

#pragma once

#include <QList>

// The columns of a printed table across the page's printable width. Each column has the
// width the report was drawn for on wide paper and the narrowest width its widest text
// needs whole. Where the page is narrower than the drawn widths (A5, wide margins), the
// columns share what there is: a name column gives way first (its names are then cut by
// measured width), then figure columns down to their widest figure, then the indent and
// the gaps; a figure is never cut.
class PrintColumns {
public:
    struct Column {
        double width = 0;   // on paper wide enough
        double minimum = 0; // the widest text the column holds whole
        bool name = false;  // holds names, which may be cut
    };
    struct Placed {
        double x = 0;
        double width = 0;
    };

    // The least space left between neighbouring columns.
    static constexpr double MinimumGap = 4;

    // `left` is the indent before the first column, `gaps` the space before each later
    // column (one fewer than the columns).
    static QList<Placed> fit(double left, const QList<double> &gaps, const QList<Column> &columns, double pageWidth);
};

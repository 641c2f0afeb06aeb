#pragma once

#include "model/QLX_Category.h"
#include "model/QLX_CategoryLog.h"

#include <QList>
#include <QString>
#include <optional>

// The texts of one row of a category's history (the detail pane): the month, the value,
// the change against the next older row, and the foreign amount with its flag.
struct CategoryLogRow {
    int year = 0;
    int month = 0;
    QString yearText;
    QString monthText;
    QString amountText;
    QString changeText; // "" for the oldest row and an older value of at most 0.01
    QString foreignText;
    bool showForeign = false; // a foreign category's row whose log has a foreign value
    bool uncounted = false;   // a foreign amount stored without a rate: it counts for nothing
    QString flagCurrency;
};

class CategoryLogRows {
public:
    // One row per log, newest first as given; `category` decides the foreign column.
    static QList<CategoryLogRow> build(const QList<QLX_CategoryLogPtr> &logs, const QLX_CategoryPtr &category);
    // Row `r` of the same list alone.
    static CategoryLogRow makeRow(const QList<QLX_CategoryLogPtr> &logs, int r, const QLX_CategoryPtr &category);

    // "+$20  (+25.0%)": the change from `older` to `value` in whole money and, in
    // brackets, the change over the size of the older value, so a smaller debt reads as a
    // rise in both; nothing when |older| is at most 0.01.
    static std::optional<QString> changeText(double value, double older);
};

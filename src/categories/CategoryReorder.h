#pragma once

#include "model/QLX_Category.h"

#include <QList>

// The one rule for moving a category within its displayed list by drag and drop.
class CategoryReorder {
public:
    // Renumbers `list` (in display order, orders 0..n-1) for the row at `from` dropped at
    // drop position `to` (0..n; a drop on a row counts as a drop above it), then sorts it
    // by order. Moving up, the row takes `to` and the rows from there down follow it;
    // moving down, the rows before the drop position close up and the row comes just
    // before the row that stood at `to` (last, with n - 1, for `to` = n). A drop on its
    // own place or just below itself changes nothing: false, and nothing is renumbered.
    static bool apply(QList<QLX_CategoryPtr> &list, int from, int to);

    // Stable sort by order, categories of equal order keeping their places.
    static void sortByOrder(QList<QLX_CategoryPtr> &list);
    // Orders 0, 1, 2, ... in the list's present order.
    static void renumber(const QList<QLX_CategoryPtr> &list);
};

/*
 * Moves a category by rewriting sort orders and then sorting the list by them.
 */
#include "categories/CategoryReorder.h"

#include <algorithm>

void CategoryReorder::sortByOrder(QList<QLX_CategoryPtr> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const QLX_CategoryPtr &a, const QLX_CategoryPtr &b) {
        return a->sortOrder() < b->sortOrder();
    });
}

void CategoryReorder::renumber(const QList<QLX_CategoryPtr> &list)
{
    for (int i = 0; i < list.size(); ++i)
        list.at(i)->setSortOrder(i);
}

bool CategoryReorder::apply(QList<QLX_CategoryPtr> &list, int from, int to)
{
    const int n = int(list.size());
    if (from < 0 || from >= n || to < 0 || to > n || to == from || to == from + 1)
        return false;
    const QLX_CategoryPtr dragged = list.at(from);
    // Moving up in A B C D from 3 to 1: D takes 1, B and C become 2 and 3, and A keeps its 0.
    if (from >= to) {
        dragged->setSortOrder(to);
        int next = to + 1;
        for (int i = to; i < n; ++i) {
            if (i != from)
                list.at(i)->setSortOrder(next++);
        }
    } else {
        int next = 0;
        for (int i = 0; i < n; ++i) {
            if (i == from)
                continue;
            // Moving down in A B C D from 0 to 2: B gets 0, A gets 1, C and D get 2 and 3.
            if (i == to)
                dragged->setSortOrder(next++);
            list.at(i)->setSortOrder(next++);
        }
        // The loop never reaches i == n, so a drop at the end is numbered here, after the others
        // took 0 to n - 2.
        if (to == n)
            dragged->setSortOrder(n - 1);
    }
    sortByOrder(list);
    return true;
}

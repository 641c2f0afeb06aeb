#include "records/TabChainOrder.h"

#include <algorithm>

std::vector<bool> TabChainOrder::longestRisingRun(const QList<qsizetype> &met, qsizetype count)
{
    std::vector<bool> kept(size_t(std::max<qsizetype>(count, 0)), false);
    // Patience sorting: ends[k] is the position in `met` that ends the rising run of length
    // k + 1 with the smallest last place; before[i] the position before `i` in its run.
    std::vector<qsizetype> ends;
    std::vector<qsizetype> before(size_t(met.size()), -1);
    for (qsizetype i = 0; i < met.size(); ++i) {
        const qsizetype value = met[i];
        if (value < 0 || value >= count)
            continue;
        const auto at = std::lower_bound(ends.begin(), ends.end(), value,
                                         [&met](qsizetype position, qsizetype v) { return met[position] < v; });
        if (at != ends.begin())
            before[size_t(i)] = *(at - 1);
        if (at == ends.end())
            ends.push_back(i);
        else
            *at = i;
    }
    for (qsizetype i = ends.empty() ? -1 : ends.back(); i >= 0; i = before[size_t(i)])
        kept[size_t(met[i])] = true;
    return kept;
}

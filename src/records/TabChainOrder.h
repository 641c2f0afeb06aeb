#pragma once

#include <QList>
#include <vector>

// Which controls of a focus chain may stay where they are while the rest are moved into
// reading order, so that a chain that is nearly in order is put right with few moves.
class TabChainOrder {
public:
    // `met` holds the reading places (0 to `count` - 1) of the controls in the order the
    // focus chain meets them, each place at most once. Answers, for every place, whether its
    // control may stay: the longest run of places that already rise along the chain. The
    // others, each moved right after the control that comes before it in reading order,
    // then bring the whole chain into that order.
    static std::vector<bool> longestRisingRun(const QList<qsizetype> &met, qsizetype count);
};

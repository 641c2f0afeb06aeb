#include "records/TabChainOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// The chain as the window meets it, after the controls not kept are each moved right after
// the control before them in reading order.
QList<qsizetype> afterMoves(QList<qsizetype> chain, const std::vector<bool> &kept)
{
    for (qsizetype place = 1; place < qsizetype(kept.size()); ++place) {
        if (kept[size_t(place)])
            continue;
        chain.removeAll(place);
        chain.insert(chain.indexOf(place - 1) + 1, place);
    }
    return chain;
}

TEST(TabChainOrder, KeepsTheLongestRunInOrderAndMovesTheRestIntoReadingOrder)
{
    struct Case {
        const char *name;
        QList<qsizetype> met;
        qsizetype moves;
    } const cases[] = {
        {"in order", {0, 1, 2, 3, 4, 5}, 0},
        {"the last controls met first", {0, 1, 4, 5, 2, 3}, 2},
        {"tables joined at the end", {0, 1, 7, 8, 9, 2, 3, 4, 5, 6}, 3},
        {"one row out of place", {0, 2, 3, 1, 4}, 1},
        {"reversed", {0, 4, 3, 2, 1}, 3},
        {"a single control", {0}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype count = c.met.size();
        const std::vector<bool> kept = TabChainOrder::longestRisingRun(c.met, count);
        ASSERT_EQ(qsizetype(kept.size()), count);
        EXPECT_TRUE(kept[0]);
        EXPECT_EQ(std::count(kept.begin(), kept.end(), false), c.moves);
        QList<qsizetype> reading(count);
        std::iota(reading.begin(), reading.end(), 0);
        EXPECT_EQ(afterMoves(c.met, kept), reading);
    }
}

TEST(TabChainOrder, ControlsTheChainNeverMetAreMoved)
{
    // A control outside the window's chain, or a place out of range, is never kept.
    const std::vector<bool> kept = TabChainOrder::longestRisingRun({0, 2, 9, -1, 3}, 4);
    EXPECT_EQ(kept, (std::vector<bool>{true, false, true, true}));
    EXPECT_TRUE(TabChainOrder::longestRisingRun({}, 0).empty());
}

} // namespace

// Where value axes put their labels: across zero, 0 and both sides the data reach; never
// more than eight labels; a side the data reach but stay short of its first multiple still
// labelled, with the extent widened to it.
#include "plot/ValueAxisLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct ScaleCase {
    const char *name;
    double low;
    double high;
    double unit;
};

} // namespace

class ValueAxisLabelsTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ValueAxisLabelsTest, ZeroAndEachSideTheDataReachAtMostEightLabels)
{
    const ScaleCase &c = GetParam();
    const ValueAxisLabels labels = ValueAxisLabels::make(c.low, c.high, c.unit);
    ASSERT_FALSE(labels.values.isEmpty());
    EXPECT_LE(labels.values.size(), ValueAxisLabels::MaxLabels);
    EXPECT_TRUE(std::is_sorted(labels.values.begin(), labels.values.end()));
    for (double v : labels.values) {
        // Whole multiples of the unit chosen, itself 1, 2 or 5 times a power of ten of the one asked.
        EXPECT_NEAR(std::remainder(v, labels.unit), 0.0, 1e-6 * labels.unit) << v;
    }
    const double ratio = labels.unit / c.unit;
    const double mantissa = ratio / std::pow(10.0, std::floor(std::log10(ratio) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
        << labels.unit;
    const bool hasZero = labels.values.contains(0.0);
    const bool hasBelow = std::any_of(labels.values.begin(), labels.values.end(), [](double v) { return v < 0; });
    const bool hasAbove = std::any_of(labels.values.begin(), labels.values.end(), [](double v) { return v > 0; });
    EXPECT_EQ(hasZero, c.low < 0);
    EXPECT_EQ(hasBelow, c.low < 0);
    EXPECT_EQ(hasAbove, c.high > 0);
    EXPECT_EQ(labels.low, labels.values.first());
    EXPECT_EQ(labels.high, labels.values.last());
    // No label beyond what the data reach, but for the one a side needs.
    if (labels.low < c.low)
        EXPECT_EQ(labels.low, -labels.unit);
    if (labels.high > c.high)
        EXPECT_EQ(labels.high, labels.unit);
}

INSTANTIATE_TEST_SUITE_P(
    Extents, ValueAxisLabelsTest,
    ::testing::Values(ScaleCase{"positiveOnly", 0, 550000, 100000},
                      // A net worth from -$129,271 to $125,944 under a goal of $1,000,000.
                      ScaleCase{"crossingUnderAFarGoal", -129271, 1155000, 300000},
                      ScaleCase{"crossingEvenly", -129271, 138538, 30000},
                      ScaleCase{"allNegative", -250000, 0, 80000},
                      ScaleCase{"barelyBelow", -500, 880000, 200000},
                      ScaleCase{"barelyAbove", -250000, 900, 50000},
                      ScaleCase{"manyLabelsAtTheUnit", 0, 1100, 10},
                      ScaleCase{"percentages", -3.4, 12.5, 0.5}),
    [](const ::testing::TestParamInfo<ScaleCase> &info) { return std::string(info.param.name); });

TEST(ValueAxisLabelsEdges, NothingToLabelGivesNoLabels)
{
    EXPECT_TRUE(ValueAxisLabels::make(0, 0, 100).values.isEmpty());
    EXPECT_TRUE(ValueAxisLabels::make(-10, 10, 0).values.isEmpty());
    EXPECT_TRUE(ValueAxisLabels::make(-10, std::nan(""), 1).values.isEmpty());
    // The crossing household under its goal: 0 and -$300,000 are labelled with the positives.
    const ValueAxisLabels crossing = ValueAxisLabels::make(-129271, 1155000, 300000);
    EXPECT_EQ(crossing.values, (QList<double>{-300000, 0, 300000, 600000, 900000}));
}

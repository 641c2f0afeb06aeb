/*
 * Checks matrix arithmetic, quadratic least-squares fitting and a straight-line trend against
 * results worked out by hand. The matrix cases come first because the decomposition cases build
 * their input from such matrices and multiply the factors back together. Fits are compared through
 * one helper, with coefficients ordered from the constant term upwards. Input that cannot be
 * fitted must show as an empty list, an empty optional or a non-finite trend, depending on the
 * interface.
 */
#include "plot/CurveFit.h"
#include "plot/DoublesMatrix.h"
#include "plot/PolynomialRegression.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>

namespace {

// The tolerance is relative with a floor of 1e-9, so an expected 0 can still be matched. At 1e-12,
// 104145 allows about 1.04e-7, while -75 would allow only 7.5e-11 and gets the floor.
void expectCoefficients(const QList<double> &actual, const QList<double> &expected, double relative)
{
    // A size mismatch leaves this helper before the loop can index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], std::max(1e-9, std::fabs(expected[i]) * relative)) << "c" << i;
}

QList<double> positions(int n)
{
    QList<double> x;
    for (int i = 0; i < n; ++i)
        x << double(i);
    return x;
}

} // namespace

TEST(DoublesMatrix, GrowsOnReadAndWriteKeepingOldCells)
{
    DoublesMatrix m(2, 2);
    m.setValueAt(0, 0, 1.0);
    m.setValueAt(1, 1, 4.0);
    // Reading row 4, column 2 of a 2 × 2 matrix grows it to 5 × 3, and the new cell reads 0.
    EXPECT_EQ(m.valueAt(4, 2), 0.0);
    EXPECT_EQ(m.rows(), 5u);
    EXPECT_EQ(m.columns(), 3u);
    EXPECT_EQ(m.at(0, 0), 1.0);
    EXPECT_EQ(m.at(1, 1), 4.0);
    m.expandTo(1, 1); // smaller: nothing changes
    EXPECT_EQ(m.rows(), 5u);
}

TEST(DoublesMatrix, TransposeAndProduct)
{
    DoublesMatrix a(2, 3);
    int v = 1;
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            a.setValueAt(r, c, v++);
    const DoublesMatrix t = a.transpose();
    EXPECT_EQ(t.rows(), 3u);
    EXPECT_EQ(t.at(2, 1), 6.0);
    // 14 = 1 + 4 + 9, 32 = 4 + 10 + 18 and 77 = 16 + 25 + 36.
    const DoublesMatrix p = a.multiplyWithMatrix(t); // [[14, 32], [32, 77]]
    EXPECT_EQ(p.values(), (QList<QList<double>>{{14, 32}, {32, 77}}));

    // With an inner dimension of 0 each cell is an empty sum, so the product is a full 3 × 3 of
    // zeros, not an empty matrix.
    const DoublesMatrix empty = DoublesMatrix(3, 0).multiplyWithMatrix(DoublesMatrix(0, 3));
    EXPECT_EQ(empty.rows(), 3u);
    EXPECT_EQ(empty.columns(), 3u);
    EXPECT_EQ(empty.values(), (QList<QList<double>>{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
}

TEST(PolynomialRegression, KnownFits)
{
    expectCoefficients(PolynomialRegression::regression({0, 1, 2, 3}, {1, 3, 7, 13}, 2), {1, 1, 1}, 1e-12);
    expectCoefficients(PolynomialRegression::regression({0, 1, 2}, {5, 2, 7}, 2), {5, -7, 4}, 1e-12);
    // No quadratic meets these four points. The best one misses them by -145, 435, -435 and 145,
    // which sum to 0 also when weighted by x or x².
    expectCoefficients(PolynomialRegression::regression({0, 1, 2, 3}, {104000, 107800, 110000, 113500}, 2),
                       {104145, 3295, -75}, 1e-12);
    // Points on 3 + 2x still give three coefficients, the last one zero but for rounding.
    const QList<double> line = PolynomialRegression::regression({0, 1, 2, 3, 4}, {3, 5, 7, 9, 11}, 2);
    ASSERT_EQ(line.size(), 3);
    EXPECT_LT(std::fabs(line[2]), 1e-9);
}

TEST(PolynomialRegression, TooFewDistinctXGiveNoCoefficients)
{
    EXPECT_TRUE(PolynomialRegression::regression({}, {}, 2).isEmpty());
    EXPECT_TRUE(PolynomialRegression::regression({0}, {4}, 2).isEmpty());
    EXPECT_TRUE(PolynomialRegression::regression({0, 1}, {4, 5}, 2).isEmpty());
    EXPECT_TRUE(PolynomialRegression::regression({2, 2, 2}, {4, 5, 6}, 2).isEmpty());
    // Four samples but two distinct x, where a quadratic needs three.
    EXPECT_TRUE(PolynomialRegression::regression({1, 1, 2, 2}, {4, 5, 6, 7}, 2).isEmpty());
    // Here x would suffice: a NaN among the y values, or lists of different lengths, also yields
    // no coefficients.
    EXPECT_TRUE(PolynomialRegression::regression({0, 1, 2}, {4, NAN, 6}, 2).isEmpty());
    EXPECT_TRUE(PolynomialRegression::regression({0, 1, 2}, {4, 5}, 2).isEmpty());
}

TEST(PolynomialRegression, RecoversKnownQuadraticsOverLongHistories)
{
    // The fixed seed repeats the same coefficients on each run with a given standard library.
    std::mt19937 random(15);
    std::uniform_real_distribution<double> c0(-1.2e7, 1.2e7), c1(-2e4, 2e4), c2(-200, 200);
    for (int n : {3, 4, 12, 24, 120, 360, 600}) {
        for (int round = 0; round < 5; ++round) {
            const QList<double> c{c0(random), c1(random), c2(random)};
            const QList<double> x = positions(n);
            QList<double> y;
            for (double xi : x)
                y << c[0] + c[1] * xi + c[2] * xi * xi;
            const QList<double> fit = PolynomialRegression::regression(x, y, 2);
            expectCoefficients(fit, c, 1e-9);
            // One and twelve steps past the last sample, which is at n - 1.
            for (double future : {double(n), double(n + 11)}) {
                const double expected = c[0] + c[1] * future + c[2] * future * future;
                const double projected = fit[0] + fit[1] * future + fit[2] * future * future;
                // Sums the sizes of the terms, since terms of opposite sign may cancel and leave
                // an expected value near 0, too small to scale a tolerance by.
                const double scale = std::fabs(c[0]) + std::fabs(c[1] * future) + std::fabs(c[2] * future * future);
                EXPECT_NEAR(projected, expected, scale * 1e-9) << "n " << n;
            }
        }
    }
}

TEST(PolynomialRegression, ScaledPivotPicksTheLargerRatioNotTheLargerEntry)
{
    DoublesMatrix a(2, 2);
    a.setValueAt(0, 0, 1.0);
    a.setValueAt(0, 1, 1000.0);
    a.setValueAt(1, 0, 0.5);
    a.setValueAt(1, 1, 0.1);
    const auto d = PolynomialRegression::decompose(a);
    // Stops here on failure, as the optional is dereferenced below.
    ASSERT_TRUE(d);
    EXPECT_EQ(d->P.at(0, 0), 1.0); // 0.5 / 0.6 beats 1 / 1001
    EXPECT_EQ(d->P.at(1, 0), 0.0);
    EXPECT_DOUBLE_EQ(d->L.at(0, 0), 0.5);
    EXPECT_DOUBLE_EQ(d->U.at(0, 0), 1.0);
    // 0.1 / 0.5: the chosen row is divided by its pivot.
    EXPECT_DOUBLE_EQ(d->U.at(0, 1), 0.2);
    // The rows in pivot order equal L × U.
    const DoublesMatrix lu = d->L.multiplyWithMatrix(d->U);
    EXPECT_DOUBLE_EQ(lu.at(0, 1), 0.1);
    // 1 × 0.2 + 999.8 × 1, which restores the row not chosen first.
    EXPECT_DOUBLE_EQ(lu.at(1, 1), 1000.0);
}

TEST(PolynomialRegression, EqualRatiosKeepTheEarlierRowAndANaNRatioNeverWins)
{
    std::optional<PolynomialRegression::Decomposition> d;
    DoublesMatrix same(2, 2);
    same.setValueAt(0, 0, 1.0);
    same.setValueAt(0, 1, 3.0);
    same.setValueAt(1, 0, -1.0);
    same.setValueAt(1, 1, 3.0);
    // Both are 1 / 4 because the sign of -1 is ignored; a tie must not swap rows.
    d = PolynomialRegression::decompose(same); // equal ratios 0.25: P unchanged
    ASSERT_TRUE(d);
    EXPECT_EQ(d->P.at(0, 0), 0.0);
    EXPECT_EQ(d->P.at(1, 0), 1.0);

    // A row that is zero from the pivot column on gives 0 / 0; the other row is chosen and
    // the singular rest is reported instead of dividing by a zero pivot.
    DoublesMatrix zeroRow(2, 2);
    zeroRow.setValueAt(1, 0, 1.0);
    zeroRow.setValueAt(1, 1, 1.0);
    EXPECT_FALSE(PolynomialRegression::decompose(zeroRow));
    EXPECT_FALSE(PolynomialRegression::decompose(DoublesMatrix(3, 3))); // no usable pivot
    EXPECT_FALSE(PolynomialRegression::solveFor(DoublesMatrix(3, 3), DoublesMatrix(3, 1)));
}

TEST(PolynomialRegression, SolvesAGrowthSystem)
{
    // Normal equations of exponential-looking growth: the fit still reproduces each point
    // of an exact quadratic.
    QList<double> x = positions(6), y;
    for (double xi : x)
        y << 250000.0 * (1.0 + 0.01 * xi * xi);
    // The values are 250000 + 2500x², so the middle coefficient is 0 and is judged by the helper's
    // floor.
    expectCoefficients(PolynomialRegression::regression(x, y, 2), {250000.0, 0.0, 2500.0}, 1e-12);
}

TEST(CurveFit, FitsTheLastSamples)
{
    QList<double> x = positions(10), y{9, -4, 1e6, 3, 0, 2, 8, 100, 110, 120};
    CurveFit fit;
    // Only x = 7, 8, 9 count, giving 30 + 10x and 130 at x = 10; the 1e6 earlier on would ruin the
    // line if it were included.
    fit.calculateTrend(x, y, 3);
    EXPECT_DOUBLE_EQ(fit.b(), 10.0);
    EXPECT_DOUBLE_EQ(fit.a(), 30.0);
    EXPECT_DOUBLE_EQ(fit.getYValueForX(10), 130.0);
    EXPECT_TRUE(fit.isFinite());

    CurveFit all;
    // A count of 0 takes all samples, as does one above their number, such as 7 for three samples.
    all.calculateTrend({0, 1, 2}, {1, 3, 5}, 0);
    EXPECT_DOUBLE_EQ(all.getYValueForX(3), 7.0);
    CurveFit more;
    more.calculateTrend({0, 1, 2}, {1, 3, 5}, 7);
    EXPECT_DOUBLE_EQ(more.getYValueForX(3), 7.0);

    all.calculateTrend({0, 1}, {1, 2, 3}, 0); // different lengths: unchanged
    EXPECT_DOUBLE_EQ(all.getYValueForX(3), 7.0);
    EXPECT_EQ(CurveFit().getYValueForX(5), 0.0);

    CurveFit one;
    // One sample, or several at the same x, defines no slope; the call still returns, and isFinite
    // is what tells the caller.
    one.calculateTrend({4}, {5}, 0);
    EXPECT_FALSE(one.isFinite());
    CurveFit sameX;
    sameX.calculateTrend({4, 4}, {5, 6}, 0);
    EXPECT_FALSE(sameX.isFinite());
}

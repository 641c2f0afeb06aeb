/*
 * Fits a polynomial to points by least squares. regression() checks the points, builds the normal
 * equations from powers of the scaled x, and has solveFor() solve them. solveFor() factors the
 * matrix with decompose() and substitutes forwards, then backwards. The same path then solves for
 * three rounds of corrections. Failure at any point before the first solution gives an empty list.
 */
#include "plot/PolynomialRegression.h"

#include <QSet>
#include <cmath>

// Splits the leading square of A into L, which carries the pivots, and U, whose diagonal is 1, so
// that L times U is A with its rows in the order P. For rows (2, 4) and (1, 5), the first pivot 2
// makes U's first row (1, 2); the second row leaves 1 in L and 5 - 2 * 1 = 3 as the next pivot. L
// is then (2, 0), (1, 3) and U is (1, 2), (0, 1).
std::optional<PolynomialRegression::Decomposition> PolynomialRegression::decompose(const DoublesMatrix &A)
{
    const std::size_t n = std::min(A.rows(), A.columns());
    DoublesMatrix W = A.duplicate();
    DoublesMatrix Lw(n, n);
    QList<std::size_t> P(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i)
        P[qsizetype(i)] = i;

    // Rows never move within W; only their numbers in P are swapped, so W and Lw must be reached
    // through P.
    for (std::size_t k = 0; k < n; ++k) {
        double best = -2147483648.0;
        qsizetype bestRow = -1;
        for (std::size_t i = k; i < n; ++i) {
            const std::size_t row = P[qsizetype(i)];
            double sum = 0.0;
            for (std::size_t j = k; j < n; ++j)
                sum += std::fabs(W.at(row, j));
            // The pivot is weighed against the rest of its own row, so a row of large numbers
            // gains nothing by its size: (1, 1) scores 0.5 and beats (1, 100) with about 0.01. A
            // row of zeros gives 0 / 0, and if no other row is left the matrix has no
            // decomposition.
            const double ratio = std::fabs(W.at(row, k)) / sum;
            if (ratio > best) { // NaN compares false: it never wins
                best = ratio;
                bestRow = qsizetype(i);
            }
        }
        if (bestRow < 0)
            return std::nullopt;
        if (P[bestRow] != P[qsizetype(k)])
            std::swap(P[bestRow], P[qsizetype(k)]);

        const std::size_t r = P[qsizetype(k)];
        const double pivot = W.at(r, k);
        for (std::size_t j = 0; j < n; ++j) {
            if (j < k) {
                W.setValueAt(r, j, 0.0);
            } else if (j == k) {
                Lw.setValueAt(r, k, pivot);
                W.setValueAt(r, k, 1.0);
            } else {
                W.setValueAt(r, j, W.at(r, j) / pivot);
                Lw.setValueAt(r, j, 0.0);
            }
        }
        for (std::size_t i = k + 1; i < n; ++i) {
            const std::size_t q = P[qsizetype(i)];
            // Read before column k is cleared, since the columns to its right still need the
            // factor.
            const double f = W.at(q, k);
            for (std::size_t j = 0; j < n; ++j) {
                if (j < k) {
                    W.setValueAt(q, j, 0.0);
                } else if (j == k) {
                    Lw.setValueAt(q, k, f);
                    W.setValueAt(q, k, 0.0);
                } else {
                    W.setValueAt(q, j, W.at(q, j) - W.at(r, j) * f);
                }
            }
        }
    }

    Decomposition d{DoublesMatrix(n, n), DoublesMatrix(n, n), DoublesMatrix(n, 1)};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t row = P[qsizetype(i)];
        d.P.setValueAt(i, 0, double(row));
        for (std::size_t j = 0; j < n; ++j) {
            d.U.setValueAt(i, j, W.at(row, j));
            d.L.setValueAt(i, j, Lw.at(row, j));
        }
    }
    return d;
}

// Solves L y = R, then U X = y. With the matrix (2, 4), (1, 5) and R = (6, 9), y is 6 / 2 = 3 and
// (9 - 1 * 3) / 3 = 2; from the bottom up, X is 2 and then 3 - 2 * 2 = -1.
std::optional<DoublesMatrix> PolynomialRegression::solveFor(const DoublesMatrix &A, const DoublesMatrix &R)
{
    const std::optional<Decomposition> d = decompose(A);
    if (!d)
        return std::nullopt;
    const std::size_t n = d->U.rows();
    QList<double> y(qsizetype(n), 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        // R is still in the order of A's rows, so P picks the entry that belongs to row i.
        double sum = R.at(std::size_t(d->P.at(i, 0)), 0);
        for (std::size_t j = 0; j < i; ++j)
            sum -= d->L.at(i, j) * y[qsizetype(j)];
        y[qsizetype(i)] = sum / d->L.at(i, i);
    }
    DoublesMatrix X(n, 1);
    // The test comes before the decrement, so the unsigned index handles row 0 and stops without
    // wrapping. U's diagonal of 1 spares a division.
    for (std::size_t ii = n; ii-- > 0;) {
        double x = y[qsizetype(ii)];
        for (std::size_t j = ii + 1; j < n; ++j)
            x -= d->U.at(ii, j) * X.at(j, 0);
        X.setValueAt(ii, 0, x);
    }
    return X;
}

QList<double> PolynomialRegression::regression(const QList<double> &xValues, const QList<double> &yValues,
                                               unsigned degree)
{
    if (xValues.size() != yValues.size())
        return {};
    QSet<double> distinct;
    double scale = 0.0;
    for (qsizetype i = 0; i < xValues.size(); ++i) {
        if (!std::isfinite(xValues[i]) || !std::isfinite(yValues[i]))
            return {};
        distinct.insert(xValues[i] == 0.0 ? 0.0 : xValues[i]); // -0 and 0 are one x
        scale = std::max(scale, std::fabs(xValues[i]));
    }
    // A parabola needs three different x, however many points there are; this also turns away
    // empty input.
    if (distinct.size() < qsizetype(degree) + 1)
        return {};

    // The powers are taken of x / scale, and the coefficients scaled back at the end: the
    // same least-squares polynomial, but the normal matrix of x up to several hundred months
    // would otherwise span twenty orders of magnitude and lose most of its digits.
    const std::size_t n = std::size_t(xValues.size());
    const std::size_t m = degree + 1;
    DoublesMatrix X(n, m);
    DoublesMatrix Y(n, 1);
    // If every x is 0, so is the scale, and only degree 0 gets this far: x / scale is then NaN,
    // but pow() of it to the power 0 is still 1, and the fit works.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j)
            X.setValueAt(i, j, std::pow(xValues[qsizetype(i)] / scale, double(j)));
        Y.setValueAt(i, 0, yValues[qsizetype(i)]);
    }
    const DoublesMatrix Xt = X.transpose();
    const DoublesMatrix A = Xt.multiplyWithMatrix(X);
    const DoublesMatrix R = Xt.multiplyWithMatrix(Y);
    std::optional<DoublesMatrix> C = solveFor(A, R);
    if (!C)
        return {};

    // Refinement: the residual of the least-squares problem itself, in extended precision,
    // corrected through the same normal matrix. Each step recovers the digits the normal
    // equations lost, so long histories with large amounts still fit to about 1e-12.
    for (int step = 0; step < 3; ++step) {
        DoublesMatrix gradient(m, 1);
        QList<long double> sums(qsizetype(m), 0.0L);
        for (std::size_t i = 0; i < n; ++i) {
            const long double x = static_cast<long double>(xValues[qsizetype(i)]) / scale;
            long double fitted = 0.0L, power = 1.0L;
            for (std::size_t j = 0; j < m; ++j, power *= x)
                fitted += static_cast<long double>(C->at(j, 0)) * power;
            const long double r = static_cast<long double>(yValues[qsizetype(i)]) - fitted;
            power = 1.0L;
            for (std::size_t j = 0; j < m; ++j, power *= x)
                sums[qsizetype(j)] += power * r;
        }
        for (std::size_t j = 0; j < m; ++j)
            gradient.setValueAt(j, 0, double(sums[qsizetype(j)]));
        const std::optional<DoublesMatrix> correction = solveFor(A, gradient);
        // A failed correction keeps the coefficients reached so far.
        if (!correction)
            break;
        for (std::size_t j = 0; j < m; ++j)
            C->setValueAt(j, 0, C->at(j, 0) + correction->at(j, 0));
    }

    // Constant term first. With a scale of 100, a scaled slope of 50 becomes 0.5 per unit of x.
    // One coefficient that is not finite discards the whole fit.
    QList<double> coefficients;
    for (std::size_t j = 0; j < m; ++j) {
        const double c = C->at(j, 0) / std::pow(scale, double(j));
        if (!std::isfinite(c))
            return {};
        coefficients.append(c);
    }
    return coefficients;
}

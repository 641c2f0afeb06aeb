#pragma once

#include "plot/DoublesMatrix.h"

#include <QList>
#include <optional>

// Least-squares polynomial fit: the normal equations of the design matrix of powers of x,
// solved by an LU decomposition (Crout form, scaled partial pivoting) and forward and back
// substitution. Stateless.
class PolynomialRegression {
public:
    struct Decomposition {
        DoublesMatrix U; // unit upper triangular, rows in pivot order
        DoublesMatrix L; // lower triangular with the pivots on its diagonal
        DoublesMatrix P; // n × 1, the pivot rows as whole numbers
    };

    // The coefficients c0 … c_degree (c_k multiplies x^k) of the least-squares polynomial
    // through the points. Empty when fewer than degree + 1 distinct x values are given
    // (the normal matrix is then singular), when the counts differ, when a value is not a
    // finite number, or when the solution is not finite: a caller draws no trend then.
    static QList<double> regression(const QList<double> &xValues, const QList<double> &yValues,
                                    unsigned degree);

    // A X = R for an n × n A and an n × 1 R; nothing when A has no usable pivot.
    static std::optional<DoublesMatrix> solveFor(const DoublesMatrix &A, const DoublesMatrix &R);

    // The decomposition of an n × n matrix. In each column the row with the largest ratio of
    // its pivot-column entry to the sum of its remaining entries wins; the earliest row wins
    // a tie and a ratio that is not a number (a row zero from that column on) never wins.
    // Nothing when no row can be chosen.
    static std::optional<Decomposition> decompose(const DoublesMatrix &A);
};

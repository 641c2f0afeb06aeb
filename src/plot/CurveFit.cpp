/*
 * Fits a straight line from sums gathered over the trailing samples.
 */
#include "plot/CurveFit.h"

#include <cmath>

void CurveFit::calculateTrend(const QList<double> &xd, const QList<double> &yd, int sampleCount)
{
    if (xd.size() != yd.size())
        return;
    const qsizetype c = xd.size();
    const qsizetype s = (sampleCount > 0 && c > sampleCount) ? c - sampleCount : 0;
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (qsizetype i = s; i < c; ++i) {
        sx += xd[i];
        sy += yd[i];
        sxx += xd[i] * xd[i];
        sxy += xd[i] * yd[i];
    }
    const double m = double(c - s);
    // The slope comes first because the intercept uses it: x 0, 1, 2 with y 1, 3, 5 gives b = (13
    // - 9) / (5 - 3) = 2, then a = 3 - 1 * 2 = 1.
    m_b = (sxy - sx * sy / m) / (sxx - sx * sx / m);
    m_a = sy / m - (sx / m) * m_b;
}

bool CurveFit::isFinite() const
{
    return std::isfinite(m_a) && std::isfinite(m_b);
}

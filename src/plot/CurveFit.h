#pragma once

#include <QList>

// A straight line y = a + b x fitted by least squares to the last samples of a series,
// for projecting a trend one step at a time.
class CurveFit {
public:
    // Fits the last `sampleCount` samples (all of them when 0, negative or not fewer than
    // the count). Different lengths leave the previous fit as it was.
    void calculateTrend(const QList<double> &xd, const QList<double> &yd, int sampleCount);
    double getYValueForX(double x) const { return m_a + m_b * x; }

    double a() const { return m_a; }
    double b() const { return m_b; }
    // Whether the line is defined: fewer than two samples, or samples sharing one x, leave
    // a and b infinite or not a number, and a caller then projects nothing.
    bool isFinite() const;

private:
    double m_a = 0.0;
    double m_b = 0.0;
};

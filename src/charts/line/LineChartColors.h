/*
 * Builds each series colour on demand through rgba(), as an opaque QColor, so the header can be
 * included in several sources without shared objects.
 */
#pragma once

#include <QColor>

// The line chart's fixed series colours.
namespace LineChartColors {

// Channels and alpha run from 0 to 1, not 0 to 255.
inline QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

inline QColor netWorth() { return rgba(0.28, 0.66, 0.99, 1.0); }
inline QColor tagLine() { return rgba(0.98, 0.57, 0.12, 1.0); }
inline QColor trendPoint() { return rgba(0.96, 0.72, 0.08, 1.0); }
inline QColor assets() { return rgba(0.35, 0.75, 0.2, 1.0); }
inline QColor liabilities() { return rgba(1.0, 0.15, 0.32, 1.0); }
inline QColor goal() { return rgba(1.0, 0.645, 0.082, 1.0); }
inline QColor symbolFill() { return rgba(0.98, 0.98, 0.98, 1.0); }
inline QColor highlightFill() { return rgba(1.0, 0.83, 0.37, 1.0); }

} // namespace LineChartColors

#include "charts/pie/PieChartPalette.h"

#include <cmath>

namespace PieChartPalette {

namespace {
struct Pair {
    float begin[3];
    float end[3];
};
constexpr Pair Pairs[] = {
    {{0.65f, 0.88f, 0.33f}, {0.28f, 0.73f, 0.24f}}, // green
    {{1.0f, 0.39f, 0.55f}, {0.98f, 0.10f, 0.34f}},  // red
    {{0.33f, 0.96f, 1.0f}, {0.28f, 0.66f, 0.99f}},  // blue
    {{1.0f, 0.59f, 0.0f}, {1.0f, 0.73f, 0.30f}},    // orange
};
} // namespace

QColor begin(Shade shade, float alpha)
{
    const float *c = Pairs[shade].begin;
    return QColor::fromRgbF(c[0], c[1], c[2], alpha);
}

QColor end(Shade shade, float alpha)
{
    const float *c = Pairs[shade].end;
    return QColor::fromRgbF(c[0], c[1], c[2], alpha);
}

Fill gradient(Shade shade, float alpha)
{
    return Fill::fromGradient(begin(shade, alpha), end(shade, alpha), -30.0);
}

QColor defaultSliceColor(int index)
{
    // Steps of a little more than a fifth of the wheel keep neighbours apart.
    const double hue = std::fmod(0.58 + index * 0.217, 1.0);
    return QColor::fromHsvF(float(hue), 0.65f, 0.9f);
}

} // namespace PieChartPalette

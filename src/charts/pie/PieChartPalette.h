#pragma once

#include "plot/PlotStyles.h"

#include <QColor>

// The pie page's slice colours: each a gradient from a light to a full shade at -30°.
// Components are the single-precision values of two-decimal figures, as the colours have
// always been defined.
namespace PieChartPalette {

enum Shade { Green, Red, Blue, Orange };

QColor begin(Shade shade, float alpha = 1.0f);
QColor end(Shade shade, float alpha = 1.0f);
Fill gradient(Shade shade, float alpha = 1.0f);
// The tag and type popovers' colour.
inline const QColor PopupOrange = QColor::fromRgbF(1.0f, 0.66f, 0.13f);
// The type pie's slices, which carry no colours of their own: hues around the wheel.
QColor defaultSliceColor(int index);

} // namespace PieChartPalette

#pragma once

#include <QColor>
#include <QGradientStops>
#include <QLinearGradient>
#include <QRectF>

class QPainter;

// The one-point line between table rows that fades out towards both ends, shared by the
// row views of the record screens, the category lists and the exchange-rate list.

// The stops of a fading gradient of `color`: transparent at both ends, full colour from
// 35% to 65% of the width.
QGradientStops rowSeparatorGradient(const QColor &color);
// A left-to-right gradient with `stops` across `rect`.
QLinearGradient horizontalGradient(const QRectF &rect, const QGradientStops &stops);
// Paints the separator in `rect` with the one light-grey gradient of the run.
void drawRowSeparator(QPainter &painter, const QRectF &rect);

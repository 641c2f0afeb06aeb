/*
 * Stacks the details text, the label and the indicator upwards from the bottom, since y grows
 * upwards here, and wraps a centred box round them. Sizes are settled first, then the contents are
 * placed, and the box is squared or enlarged last, so a bigger box leaves the contents where they
 * were.
 */
#include "widgets/ProgressHUDLayout.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kPadding = 4;    // between indicator, label and details
constexpr qreal kTextInset = 10; // extra width given to a text line

// A text line's width: a little wider than its text, cut to the room there is.
qreal lineWidth(qreal textWidth, qreal maxWidth)
{
    // An empty line stays at zero width, so the inset alone never widens the box.
    return textWidth > 0 ? std::min(textWidth + kTextInset, maxWidth) : 0;
}
} // namespace

ProgressHUDLayout::Result ProgressHUDLayout::compute(const Input &in)
{
    const qreal W = in.bounds.width();
    const qreal H = in.bounds.height();
    const qreal m = in.margin;
    const qreal maxWidth = W - 4 * m;

    const qreal iw = std::min(in.indicator.width(), maxWidth);
    const qreal ih = in.indicator.height();
    const qreal lw = lineWidth(in.labelText.width(), maxWidth);
    const qreal lh = in.labelText.height();
    const qreal dw = lineWidth(in.detailsText.width(), maxWidth);
    const qreal dh = in.detailsText.height();

    qreal height = ih + lh + dh;
    if (lh > 0 && ih > 0)
        height += kPadding;
    if (dh > 0 && (lh > 0 || ih > 0))
        height += kPadding;
    height += 2 * m;
    qreal width = std::max({qreal(0), iw, lw, dw}) + 2 * m;

    const auto centredX = [&](qreal w) { return std::round((W - w) / 2) + in.xOffset; };
    // With a height of 480, a margin of 20, a 60-high indicator and a 20-high label, the box is
    // 124 high and the label starts at 178 + 20 = 198, the indicator at 222. The offset is
    // subtracted because it counts downwards.
    const qreal y0 = std::round((H - height) / 2) + m - in.yOffset;
    Result r;
    r.details = QRectF(centredX(dw), y0, dw, dh);
    const qreal labelY = (dh > 0 && (lh > 0 || ih > 0)) ? y0 + dh + kPadding : y0;
    r.label = QRectF(centredX(lw), labelY, lw, lh);
    const qreal indicatorY = (lh > 0 && ih > 0) ? labelY + lh + kPadding : labelY;
    r.indicator = QRectF(centredX(iw), indicatorY, iw, ih);

    // A side grows only if the square leaves a margin at both ends.
    if (in.square) {
        const qreal side = std::max(width, height);
        if (side <= W - 2 * m)
            width = side;
        if (side <= H - 2 * m)
            height = side;
    }
    r.boxSize = QSizeF(std::max(width, in.minSize.width()), std::max(height, in.minSize.height()));
    r.box = QRectF(std::round((W - r.boxSize.width()) / 2) + in.xOffset,
                   std::round((H - r.boxSize.height()) / 2) - in.yOffset, r.boxSize.width(),
                   r.boxSize.height());
    return r;
}

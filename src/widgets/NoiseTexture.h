#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>

// A fine grain of grey noise laid over flat colours and gradients. One 128 x 128 tile is
// made per process, the same in every run, and tiled at a given opacity and blend mode so
// that one tile pixel covers one device pixel.
class NoiseTexture {
public:
    // Blend modes by the numbers the look settings use.
    enum BlendMode : int {
        Normal = 0, Multiply = 1, Screen = 2, Overlay = 3, Darken = 4, Lighten = 5,
        ColorDodge = 6, ColorBurn = 7, SoftLight = 8, HardLight = 9, Difference = 10,
        Exclusion = 11, Clear = 16, Copy = 17, SourceIn = 18, SourceOut = 19,
        SourceAtop = 20, DestinationOver = 21, DestinationIn = 22, DestinationOut = 23,
        DestinationAtop = 24, Xor = 25, PlusLighter = 27,
    };

    // The process-wide tile: 8-bit grey, no alpha, made on first use.
    static const QImage &tile();
    // The painter mode for a blend mode; modes the painter lacks draw normally.
    static QPainter::CompositionMode compositionMode(int blendMode);

    // What lies under the noise where it is drawn.
    enum class Beneath { Anything, Opaque };

    // Tiles the noise over `area` (the painter's clip, when it has one, limits it further).
    // Over opaque pixels (`beneath`), a screen or a multiply blend is drawn as the grain's
    // own lighter or darker tile laid over them, the same pixels many times faster.
    static void drawNoise(QPainter &painter, const QRectF &area, double opacity, int blendMode = Screen,
                          Beneath beneath = Beneath::Anything);
    // The tile that, laid over opaque pixels at full opacity, gives what `blendMode` at
    // `opacity` gives with the grain: white at the grain's share of the opacity for a screen,
    // black at the rest of it for a multiply (screen: d + a g (1 - d), which is white over d
    // at a g; multiply: d (1 - a (1 - g)), which is black over d at a (1 - g)). A null image
    // for the other modes. Made once for each mode and opacity.
    static QImage overOpaqueTile(int blendMode, double opacity);

    // A 128-point pattern of `color` with noise over it.
    static QBrush colorWithNoise(const QColor &color, double opacity, int blendMode = Screen);
    // A copy of `image` with noise drawn over its opaque parts only.
    static QImage imageWithNoise(const QImage &image, double opacity, int blendMode = Screen);
};

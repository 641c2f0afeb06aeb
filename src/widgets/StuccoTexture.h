#pragma once

#include <QImage>

// The "Stucco_50" pattern of the chart pages: a seamless 128 × 128 tile of soft, blotchy
// plaster-like noise, made in code and the same in every run. Light and dark specks are
// drawn translucent (at most 7 of 255 opaque), so the tile lies over a background
// of either appearance without changing its tone.
class StuccoTexture {
public:
    static constexpr int Size = 128;
    // The process-wide tile, made on first use.
    static const QImage &tile();
};

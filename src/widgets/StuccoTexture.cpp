#include "widgets/StuccoTexture.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// A fixed pseudo-random value in [0, 1) per lattice point: the same tile in every run.
double latticeValue(int x, int y, int octave)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(octave) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0x1000000);
}

double smooth(double t)
{
    return t * t * (3.0 - 2.0 * t);
}

// Value noise whose lattice wraps every `cells` cells: the tile's edges meet seamlessly.
double tiledNoise(double x, double y, int cells, int octave)
{
    const double fx = x * cells / StuccoTexture::Size, fy = y * cells / StuccoTexture::Size;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const double tx = smooth(fx - x0), ty = smooth(fy - y0);
    auto at = [&](int i, int j) { return latticeValue(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, octave); };
    const double top = at(x0, y0) * (1 - tx) + at(x0 + 1, y0) * tx;
    const double bottom = at(x0, y0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

QImage makeTile()
{
    QImage tile(StuccoTexture::Size, StuccoTexture::Size, QImage::Format_ARGB32_Premultiplied);
    // Broad blotches, then finer grain, each octave half as strong as the one before.
    constexpr std::array<int, 4> Cells{8, 16, 32, 64};
    for (int y = 0; y < StuccoTexture::Size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int x = 0; x < StuccoTexture::Size; ++x) {
            double value = 0.0, weight = 0.0, strength = 1.0;
            for (int octave = 0; octave < int(Cells.size()); ++octave) {
                value += strength * tiledNoise(x, y, Cells[octave], octave);
                weight += strength;
                strength *= 0.75;
            }
            const double v = value / weight - 0.5; // about -0.5 to 0.5, mostly near 0
            const int alpha = std::min(7, int(std::fabs(v) * 2.0 * 20.0));
            const int grey = v < 0.0 ? 0 : 255;
            // Premultiplied: the colour channels carry the alpha.
            const int c = grey * alpha / 255;
            line[x] = qRgba(c, c, c, alpha);
        }
    }
    return tile;
}

} // namespace

const QImage &StuccoTexture::tile()
{
    static const QImage image = makeTile();
    return image;
}

#pragma once

#include <QPalette>

// The light and dark looks of the application's windows. The toolkit has no colour-scheme
// setting of its own, so the look is a palette, and whether a palette is dark is read from
// the lightness of its window colour.
namespace WindowAppearance {

QPalette lightPalette();
QPalette darkPalette();
bool isDark(const QPalette &palette);

} // namespace WindowAppearance

// The text colours as DAC entries at a brightness level from 0 (black) to 21
// (the standard VGA text palette), and the DAC a new console starts with.
#pragma once

#include "console/platform.hpp"

namespace prism {

inline constexpr int palette_levels = 21;

// The entry values at `level` for text colour 1..15.
DacEntry colour_at_level(int colour, int level);
// The DAC as the program finds it: every text colour at level 21.
DacTable standard_dac();

}  // namespace prism

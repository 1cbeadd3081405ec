// Palette levels and fades: the fifteen text colours as DAC entries at a
// brightness level from 0 (black) to 21 (the standard VGA text palette).
#pragma once

#include "console/platform.hpp"

namespace prism {

inline constexpr int palette_levels = 21;
inline constexpr int fade_step_delay = 200;

// The DAC entries of text colours 1..15, in the order they are written.
inline constexpr std::array<int, 15> palette_write_order = {1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The entry values at `level` for text colour 1..15.
DacEntry colour_at_level(int colour, int level);
// The DAC as the program finds it: every text colour at level 21.
DacTable standard_dac();

void set_palette_level(int level);  // writes the fifteen entries, no delay
void fade_in();                     // levels 0..21, each followed by delay(200)
void fade_out();                    // levels 21..0, each followed by delay(200)

}  // namespace prism

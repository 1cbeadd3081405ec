// Palette levels and fades: the fifteen text colours written at one
// brightness level, and fades through all the levels.
#pragma once

#include "console/vga/vga.hpp"

namespace prism {

inline constexpr int fade_step_delay = 200;

// The DAC entries of text colours 1..15, in the order they are written.
inline constexpr std::array<int, 15> palette_write_order = {1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

void set_palette_level(int level);  // writes the fifteen entries, no delay
void fade_in();                     // levels 0..21, each followed by delay(200)
void fade_out();                    // levels 21..0, each followed by delay(200)

}  // namespace prism

// The window's 8x16 text font: one glyph for every byte of code page 437,
// generated at build time from tools/font/prism8x16.txt.
#pragma once

#include <array>
#include <cstdint>

namespace prism::window {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;

// One row a byte, top row first; bit 7 is the leftmost pixel, as in a VGA
// card's font memory.
using Glyph = std::array<std::uint8_t, glyph_height>;

extern const std::array<Glyph, 256> text_font;

constexpr bool glyph_pixel(const Glyph& glyph, int row, int column) {
    return (glyph[static_cast<std::size_t>(row)] & (0x80 >> column)) != 0;
}

}  // namespace prism::window

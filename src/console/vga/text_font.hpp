// The card's 8x16 text font: one glyph for every byte of code page 437,
// generated at build time from prism8x16.txt beside this file.
#pragma once

#include <array>
#include <cstdint>

namespace prism::vga {

inline constexpr int glyph_width = 8;
inline constexpr int glyph_height = 16;
inline constexpr int glyph_count = 256;

// One row a byte, top row first; bit 7 is the leftmost pixel, as in a VGA
// card's font memory.
using Glyph = std::array<std::uint8_t, glyph_height>;

extern const std::array<Glyph, glyph_count> text_font;

// The bit of pixel `column` (0 is the leftmost) in a glyph row.
constexpr std::uint8_t glyph_bit_of(int column) { return static_cast<std::uint8_t>(0x80 >> column); }
constexpr bool glyph_bit(std::uint8_t row_bits, int column) { return (row_bits & glyph_bit_of(column)) != 0; }

constexpr bool glyph_pixel(const Glyph& glyph, int row, int column) {
    return glyph_bit(glyph[static_cast<std::size_t>(row)], column);
}

}  // namespace prism::vga

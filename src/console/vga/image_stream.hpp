// Crunched screen images: a 6-byte header (width, height, stream length, all
// little-endian u16) followed by a byte-code stream that paints cells. The
// cruncher writes these codes and the decoder reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace prism::image_stream {

inline constexpr std::size_t header_bytes = 6;

// The codes below 0x20; everything from 0x20 up is a character to write.
inline constexpr std::uint8_t last_foreground_code = 0x0F;   // 0x00-0x0F: the foreground colour
inline constexpr std::uint8_t first_background_code = 0x10;  // 0x10-0x17: the background colour
inline constexpr std::uint8_t last_background_code = 0x17;
inline constexpr std::uint8_t line_break_code = 0x18;      // back to the line's start, one row down
inline constexpr std::uint8_t space_run_code = 0x19;       // then n: n + 1 spaces
inline constexpr std::uint8_t character_run_code = 0x1A;   // then n, c: n + 1 times c
inline constexpr std::uint8_t blink_toggle_code = 0x1B;    // flips the blink bit
inline constexpr std::uint8_t first_character = 0x20;      // 0x1C-0x1F mean nothing

// A run's count byte holds its length less one.
inline constexpr int longest_run = 256;

}  // namespace prism::image_stream

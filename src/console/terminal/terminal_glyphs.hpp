// The bytes that draw one code page 437 character on the terminal: its
// Unicode form in UTF-8, or the raw byte for terminals that speak CP437.
#pragma once

#include <cstdint>
#include <string_view>

namespace prism::terminal {

enum class GlyphEncoding { utf8, cp437 };

// Byte 0 and byte 255 draw as a space, as on the VGA card.
std::string_view glyph_bytes(GlyphEncoding encoding, std::uint8_t character);

// In raw CP437 the bytes 1-31 and 127 would reach the terminal as control
// codes (27 starts an escape sequence, 13 moves the cursor), so those draw
// as a printable look-alike; every other byte is itself.
std::uint8_t raw_glyph_byte(std::uint8_t character);

// A character that shows nothing but its background.
constexpr bool is_blank_glyph(std::uint8_t character) { return character == 0 || character == ' ' || character == 255; }

}  // namespace prism::terminal

// The bytes that draw one code page 437 character on the terminal: its
// Unicode form in UTF-8, or the raw byte for terminals that speak CP437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prism::terminal {

// UTF-8; or one byte a character, for a terminal without UTF-8. Most of
// those take the bytes 128-159 for C1 control codes (155 starts a control
// sequence, 157 an OSC string), so they get stand-ins too, unless the
// reader has said the terminal shows CP437 (a BBS terminal): cp437_raw.
enum class GlyphEncoding { utf8, cp437, cp437_raw };

// Byte 0 and byte 255 draw as a space, as on the VGA card.
std::string_view glyph_bytes(GlyphEncoding encoding, std::uint8_t character);

// In raw CP437 the bytes 1-31 and 127 (and 128-159, but for cp437_raw) would
// reach the terminal as control codes (27 starts an escape sequence, 13
// moves the cursor), so those draw as a printable look-alike; every other
// byte is itself.
std::uint8_t raw_glyph_byte(GlyphEncoding encoding, std::uint8_t character);

// A character that shows nothing but its background.
constexpr bool is_blank_glyph(std::uint8_t character) { return character == 0 || character == ' ' || character == 255; }

}  // namespace prism::terminal

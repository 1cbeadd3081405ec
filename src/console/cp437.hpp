// Code page 437 as Unicode, with the graphic forms of bytes 1-31 and 127
// (the glyphs a VGA card shows for them), and the way back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prism {

extern const std::array<char32_t, 256> cp437_to_unicode;

// The byte whose glyph is `code_point`; byte 0 only for U+0000. Spaces in
// odd forms (NBSP is byte 255) map as the table says.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

// The byte a typed character gives as a key: its CP437 byte, unless the
// character has none or that byte is a control byte (a typed ☺ is byte 1,
// which as a key would be Ctrl-A; ⌂ is 127, which would be DEL).
std::optional<std::uint8_t> typed_key_byte(char32_t character);

// UTF-8 encoding of one code point.
void append_utf8(std::string& out, char32_t code_point);

// Decodes UTF-8; on a malformed sequence returns false and the byte index
// of the fault in `error_at`.
bool decode_utf8(std::string_view text, std::u32string& out, std::size_t* error_at = nullptr);

}  // namespace prism

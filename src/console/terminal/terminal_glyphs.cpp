// Glyph tables for both output encodings, built once from the CP437 table.
#include "console/terminal/terminal_glyphs.hpp"

#include <array>
#include <string>

#include "console/cp437.hpp"

namespace prism::terminal {

namespace {
constexpr std::uint8_t delete_byte = 127;

// Printable stand-ins for the glyphs of the control bytes, chosen by shape.
constexpr std::array<std::uint8_t, 32> control_stand_ins = {
    ' ',  'o',  'O',  '*',  '*',  '*',  '*',  0xF9,  // NUL ☺ ☻ ♥ ♦ ♣ ♠ •
    0xDB, 'o',  0xDB, 'o',  '+',  'd',  'd',  '*',   // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    '>',  '<',  0xB3, '!',  'P',  'S',  0xDC, 0xB3,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    '^',  'v',  '>',  '<',  0xC0, 0xC4, '^',  'v',   // ↑ ↓ → ← ∟ ↔ ▲ ▼
};

// And for the letters 128-159, the plain letter under the accent.
constexpr std::uint8_t first_c1 = 0x80;
constexpr std::array<std::uint8_t, 32> c1_stand_ins = {
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c',  // Ç ü é â ä à å ç
    'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // ê ë è ï î ì Ä Å
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u',  // É æ Æ ô ö ò û ù
    'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
};

struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
};

std::array<Glyph, 256> build(GlyphEncoding encoding) {
    std::array<Glyph, 256> table{};
    for (int b = 0; b < 256; ++b) {
        const auto character = static_cast<std::uint8_t>(b);
        auto& glyph = table[character];
        if (is_blank_glyph(character)) {
            glyph.bytes[0] = ' ';
            glyph.length = 1;
        } else if (encoding != GlyphEncoding::utf8) {
            glyph.bytes[0] = static_cast<char>(raw_glyph_byte(encoding, character));
            glyph.length = 1;
        } else {
            std::string utf8;
            append_utf8(utf8, cp437_to_unicode[character]);
            utf8.copy(glyph.bytes.data(), glyph.bytes.size());
            glyph.length = static_cast<std::uint8_t>(utf8.size());
        }
    }
    return table;
}
}  // namespace

std::uint8_t raw_glyph_byte(GlyphEncoding encoding, std::uint8_t character) {
    if (character < control_stand_ins.size()) return control_stand_ins[character];
    if (character == delete_byte) return '^';  // ⌂
    if (encoding != GlyphEncoding::cp437_raw && character >= first_c1 && character < first_c1 + c1_stand_ins.size())
        return c1_stand_ins[character - first_c1];
    return character;
}

std::string_view glyph_bytes(GlyphEncoding encoding, std::uint8_t character) {
    static const std::array tables = {build(GlyphEncoding::utf8), build(GlyphEncoding::cp437),
                                      build(GlyphEncoding::cp437_raw)};
    const auto& glyph = tables[static_cast<std::size_t>(encoding)][character];
    return {glyph.bytes.data(), glyph.length};
}

}  // namespace prism::terminal

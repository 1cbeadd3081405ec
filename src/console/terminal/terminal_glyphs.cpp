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
        } else if (encoding == GlyphEncoding::cp437) {
            glyph.bytes[0] = static_cast<char>(raw_glyph_byte(character));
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

std::uint8_t raw_glyph_byte(std::uint8_t character) {
    if (character < control_stand_ins.size()) return control_stand_ins[character];
    if (character == delete_byte) return '^';  // ⌂
    return character;
}

std::string_view glyph_bytes(GlyphEncoding encoding, std::uint8_t character) {
    static const auto utf8 = build(GlyphEncoding::utf8);
    static const auto cp437 = build(GlyphEncoding::cp437);
    const auto& glyph = (encoding == GlyphEncoding::utf8 ? utf8 : cp437)[character];
    return {glyph.bytes.data(), glyph.length};
}

}  // namespace prism::terminal

// The VGA card in 80x25 colour text mode, as the magazine draws on it: the
// text buffer's geometry, the attribute byte, the blink clock and the DAC.
// Every backend and tool takes these facts from here and nowhere else.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace prism {

// --- the text buffer ---
inline constexpr int screen_rows = 25;
inline constexpr int screen_columns = 80;
inline constexpr int cell_bytes = 2;  // character, then attribute
inline constexpr int row_bytes = screen_columns * cell_bytes;  // 160
inline constexpr int screen_bytes = screen_rows * row_bytes;   // 4000

// 25 rows x 80 cells of (character, attribute), row-major, 160 bytes a row.
using ScreenBuffer = std::array<std::uint8_t, screen_bytes>;

// Where the cell at `row` and `column` (0-based) starts in a ScreenBuffer:
// its character, with the attribute in the byte after.
constexpr std::size_t cell_offset(int row, int column) {
    return static_cast<std::size_t>(row * row_bytes + column * cell_bytes);
}

// --- the attribute byte ---
// Blink is on, as the VGA BIOS leaves it: bit 7 blinks the cell's glyph and
// the background has the eight dark colours only.
inline constexpr std::uint8_t foreground_bits = 0x0F;
inline constexpr std::uint8_t background_bits = 0x70;
inline constexpr int background_shift = 4;
inline constexpr std::uint8_t blink_bit = 0x80;

constexpr int foreground_of(std::uint8_t attribute) { return attribute & foreground_bits; }
constexpr int background_of(std::uint8_t attribute) { return (attribute & background_bits) >> background_shift; }

// Whether any cell has the blink bit: only then does the blink clock matter.
constexpr bool has_blinking_cells(const ScreenBuffer& cells) {
    for (std::size_t attribute = 1; attribute < cells.size(); attribute += cell_bytes)
        if (cells[attribute] & blink_bit) return true;
    return false;
}

// --- the blink clock ---
// The card blinks attribute bit 7 every 16 frames at 60 Hz, some 267 ms on
// and 267 ms off (about 1.9 Hz), and its cursor at about the same rate.
inline constexpr std::chrono::milliseconds blink_half_period{267};
inline constexpr std::chrono::milliseconds cursor_blink_half_period{267};

// Blinking cells show their glyph in the first half of every period,
// counted from `since_start` after the screen was first shown.
constexpr bool blink_shown(std::chrono::steady_clock::duration since_start,
                           std::chrono::milliseconds half_period = blink_half_period) {
    return (since_start / half_period) % 2 == 0;
}

// The time (since start) of the next change of phase after `since_start`.
constexpr std::chrono::steady_clock::duration next_blink_change(
    std::chrono::steady_clock::duration since_start, std::chrono::milliseconds half_period = blink_half_period) {
    return (since_start / half_period + 1) * std::chrono::steady_clock::duration(half_period);
}

// --- the font RAM ---
// A font loaded into the card, as an art file may bring one: 8 pixels wide,
// `height` rows a glyph (1-32), 256 glyphs, or 512 when attribute bit 3
// picks the second half (and the foreground has eight colours).
struct CardFont {
    int height = 16;
    int glyphs = 256;
    std::vector<std::uint8_t> rows;  // glyphs * height bytes, bit 7 the leftmost pixel

    // Row `y` (0-15) of the glyph a cell shows, the font's rows spread over
    // the 16 rows of the screen's cells.
    std::uint8_t row_bits(std::uint8_t character, std::uint8_t attribute, int y) const {
        const int glyph = character + (glyphs == 512 && (attribute & 8) ? 256 : 0);
        return rows[static_cast<std::size_t>(glyph * height + y * height / 16)];
    }
};

// --- the DAC ---
// One VGA DAC entry: red, green and blue, six bits each (0..63).
struct DacEntry {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const DacEntry&, const DacEntry&) = default;
};

// Text mode reaches the first 64 DAC entries through the attribute
// controller's standard mapping (colour 6 is entry 20, colours 8-15 are
// entries 56-63).
using DacTable = std::array<DacEntry, 64>;

inline constexpr std::array<int, 16> dac_entry_of_colour = {0,  1,  2,  3,  4,  5,  20, 7,
                                                            56, 57, 58, 59, 60, 61, 62, 63};

inline constexpr int dac_level_maximum = 63;

// Six DAC bits to eight: v * 255 / 63, so 63 is full brightness, 42 (level
// 21, "normal") is 170 and every fade step lands on its own colour. The card
// keeps only the low six bits of what is written.
constexpr std::uint8_t widen_dac_level(std::uint8_t level) {
    return static_cast<std::uint8_t>((level & dac_level_maximum) * 255 / dac_level_maximum);
}

// --- the standard text palette ---
// Each text colour's red, green and blue are multiples of one brightness
// level: 0 none, 1 dim, 2 normal, 3 bright. Level 21 gives the card's own
// palette (normal 42, bright 63); the fades walk the levels from 0 to 21.
inline constexpr int palette_levels = 21;

struct ColourIntensity {
    int red, green, blue;
};
inline constexpr std::array<ColourIntensity, 16> colour_intensities = {{
    {0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {0, 2, 2}, {2, 0, 0}, {2, 0, 2}, {2, 1, 0}, {2, 2, 2},
    {1, 1, 1}, {1, 1, 3}, {1, 3, 1}, {1, 3, 3}, {3, 1, 1}, {3, 1, 3}, {3, 3, 1}, {3, 3, 3},
}};

// The entry values of text colour 0..15 at `level` (0 black .. 21).
constexpr DacEntry colour_at_level(int colour, int level) {
    const ColourIntensity& i = colour_intensities.at(static_cast<std::size_t>(colour));
    return {static_cast<std::uint8_t>(i.red * level), static_cast<std::uint8_t>(i.green * level),
            static_cast<std::uint8_t>(i.blue * level)};
}

// The DAC as the program finds it: every text colour at level 21.
constexpr DacTable standard_dac() {
    DacTable dac{};
    for (int colour = 1; colour < 16; ++colour)
        dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(colour)])] =
            colour_at_level(colour, palette_levels);
    return dac;
}

}  // namespace prism

// Colour conversions for the terminal backend.
#include "console/terminal/terminal_colour.hpp"

#include <algorithm>
#include <cstdlib>

#include "console/vga/vga.hpp"

namespace prism::terminal {

namespace {
// Bit 24 lies above the three channels, so truecolor black is 0x1000000 and not 0, the code an
// indexed mode uses for its first colour.
constexpr ColourCode rgb_marker = 0x1000000u;
// The six levels of each axis of the xterm colour cube (indices 16..231).
constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};
constexpr int cube_first = 16;
constexpr int grey_first = 232;  // 24 greys from 8 to 238 in steps of 10
constexpr int grey_count = 24;

// Squared distance is enough, since results are only compared with each other. The largest, 3 *
// 255 * 255, fits an int easily.
int distance(Rgb a, int r, int g, int b) {
    const int dr = a.red - r, dg = a.green - g, db = a.blue - b;
    return dr * dr + dg * dg + db * db;
}

// A tie keeps the lower step: 115 is 20 away from both 95 and 135 and gives step 1.
int nearest_cube_step(int value) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(cube_levels[static_cast<std::size_t>(i)] - value) < std::abs(cube_levels[static_cast<std::size_t>(best)] - value)) best = i;
    return best;
}
}  // namespace

const char* name_of(ColourMode mode) {
    switch (mode) {
    case ColourMode::palette: return "palette";
    case ColourMode::truecolor: return "24-bit";
    case ColourMode::xterm256: return "256-colour";
    case ColourMode::ansi16: return "16-colour";
    }
    return "?";
}

Rgb rgb_of_dac(DacEntry entry) {
    return {widen_dac_level(entry.red), widen_dac_level(entry.green), widen_dac_level(entry.blue)};
}

// A text colour is no direct DAC index; dac_entry_of_colour maps it first. The mask keeps that
// lookup within its 16 entries.
Rgb rgb_of_colour(const DacTable& dac, int colour) {
    return rgb_of_dac(dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(colour & 15)])]);
}

int nearest_xterm256(Rgb rgb) {
    const int r = nearest_cube_step(rgb.red), g = nearest_cube_step(rgb.green), b = nearest_cube_step(rgb.blue);
    const auto level = [](int step) { return cube_levels[static_cast<std::size_t>(step)]; };
    const int cube_index = cube_first + 36 * r + 6 * g + b;
    const int cube_distance = distance(rgb, level(r), level(g), level(b));

    const int average = (rgb.red + rgb.green + rgb.blue) / 3;
    // Adding 5 rounds to the nearest grey, and the clamp holds near-white averages at the last
    // one. RGB 100,100,100 gives step 9, grey 98, at distance 12 against 75 for cube level 95, so
    // the result is 241. On a tie the cube wins.
    const int grey_step = std::clamp((average - 8 + 5) / 10, 0, grey_count - 1);
    const int grey = 8 + 10 * grey_step;
    return distance(rgb, grey, grey, grey) < cube_distance ? grey_first + grey_step : cube_index;
}

int nearest_ansi16(Rgb rgb) {
    static const DacTable standard = standard_dac();
    int best = 0, best_distance = 0;
    for (int colour = 0; colour < 16; ++colour) {
        const auto reference = rgb_of_colour(standard, colour);
        const int d = distance(rgb, reference.red, reference.green, reference.blue);
        // Colour 0 seeds the best distance; after that only a strictly nearer colour replaces it,
        // so ties go to the lower number.
        if (colour == 0 || d < best_distance) best = colour, best_distance = d;
    }
    return ansi_index_of_colour(best);
}

// Takes a candidate level from white's red channel, then compares the whole entry of colours 1 to
// 15 with that level. Red 63 suggests level 21. Colour 0 is not looked at.
std::optional<int> palette_level_of(const DacTable& dac) {
    // Colour 15 is three times the level in every channel.
    const auto white = dac[static_cast<std::size_t>(dac_entry_of_colour[15])];
    if (white.red % 3 != 0) return std::nullopt;
    const int level = white.red / 3;
    if (level > palette_levels) return std::nullopt;
    for (int colour = 1; colour < 16; ++colour)
        if (dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(colour)])] != colour_at_level(colour, level))
            return std::nullopt;
    return level;
}

// Black, full and any DAC that is not at a single level come back unchanged, as does every DAC
// once fade_levels reaches palette_levels - 1.
DacTable presented_dac(const DacTable& dac, int fade_levels) {
    const auto level = palette_level_of(dac);
    if (!level || fade_levels >= palette_levels - 1 || *level == 0 || *level == palette_levels) return dac;
    // The shown levels, evenly spaced: k * 21 / (n + 1), rounded, for k = 1..n.
    const int count = std::max(fade_levels, 1);
    // Starts at black, and k = count + 1 gives full, so both ends compete with the levels between.
    // With two fade levels the choices are 0, 7, 14 and 21, and level 10 shows as 7. With one they
    // are 0, 11 and 21: level 5 stays black, level 6 shows as 11.
    int nearest = 0;
    for (int k = 1; k <= count + 1; ++k) {
        const int shown = (2 * k * palette_levels + count + 1) / (2 * (count + 1));
        if (std::abs(shown - *level) < std::abs(nearest - *level)) nearest = shown;
    }
    // Working on a copy keeps colour 0 and the DAC entries no text colour uses.
    DacTable shown = dac;
    for (int colour = 1; colour < 16; ++colour)
        shown[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(colour)])] = colour_at_level(colour, nearest);
    return shown;
}

int fewest_fade_levels(ColourMode mode) { return mode == ColourMode::ansi16 ? 2 : 1; }

ColourCode truecolor_code(Rgb rgb) { return rgb_marker | (ColourCode{rgb.red} << 16) | (ColourCode{rgb.green} << 8) | rgb.blue; }

// In palette mode the code ignores the DAC, so a fade leaves cell codes as they were; in the other
// modes a changed DAC can change them.
ColourCode colour_code(ColourMode mode, const DacTable& dac, int colour) {
    switch (mode) {
    case ColourMode::palette: return static_cast<ColourCode>(ansi_index_of_colour(colour & 15));
    case ColourMode::ansi16: return static_cast<ColourCode>(nearest_ansi16(rgb_of_colour(dac, colour)));
    case ColourMode::xterm256: return static_cast<ColourCode>(nearest_xterm256(rgb_of_colour(dac, colour)));
    case ColourMode::truecolor: return truecolor_code(rgb_of_colour(dac, colour));
    }
    return 0;
}

// Writes neither separator, escape nor final "m"; the caller supplies those. The mode must be the
// one the code was made for.
void append_sgr_colour(std::string& out, ColourMode mode, ColourCode code, bool foreground) {
    switch (mode) {
    case ColourMode::palette:
    case ColourMode::ansi16:
        // Backgrounds are 0..7 only: attribute bit 7 is blink, never a bright background.
        if (code < 8)
            out += std::to_string((foreground ? 30 : 40) + static_cast<int>(code));
        else
            out += std::to_string((foreground ? 90 : 100) + static_cast<int>(code) - 8);
        return;
    case ColourMode::xterm256:
        out += foreground ? "38;5;" : "48;5;";
        out += std::to_string(code);
        return;
    case ColourMode::truecolor:
        out += foreground ? "38;2;" : "48;2;";
        // The masks drop the marker bit: 0x10000AA is written as "0;0;170".
        out += std::to_string((code >> 16) & 0xFF);
        out += ';';
        out += std::to_string((code >> 8) & 0xFF);
        out += ';';
        out += std::to_string(code & 0xFF);
        return;
    }
}

}  // namespace prism::terminal

// Colours at the terminal's edge: the model's colour indices and DAC values
// turned into what a terminal understands, in each of the colour modes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/platform.hpp"

namespace prism::terminal {

enum class ColourMode {
    palette,    // the terminal's 16 palette entries reprogrammed from the DAC (OSC 4)
    truecolor,  // 24-bit SGR colours straight from the DAC
    xterm256,   // nearest colour of the xterm 256-colour cube or grey ramp
    ansi16,     // the 16 ANSI colours; the DAC is not followed
};

const char* name_of(ColourMode mode);

struct Rgb {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A DAC entry widened to eight bits a channel.
Rgb rgb_of_dac(DacEntry entry);

// The RGB a text colour (0..15) shows with this DAC.
Rgb rgb_of_colour(const DacTable& dac, int colour);

// Nearest of the xterm colours 16..255 (the 6x6x6 cube and the grey ramp);
// 0..15 are left out because every terminal chooses those differently.
int nearest_xterm256(Rgb rgb);

// Nearest of the 16 standard text colours (as the standard DAC shows them),
// as an ANSI index: what a 16-colour terminal can show of any RGB.
int nearest_ansi16(Rgb rgb);

// The palette level (0..21) the DAC's fifteen text colours are at, when they
// are all at one level, as a fade leaves them.
std::optional<int> palette_level_of(const DacTable& dac);

// What a mode shows of a DAC. A fade level costs a repaint of every coloured
// cell without a palette (and 16 palette entries with one), so a slow link
// shows a fade at `fade_levels` of the levels between black and full, each
// level as the nearest of those (the same delays, fewer repaints); with all
// of them (palette_levels - 1) every level shows as it is. Any other DAC is
// shown as it is.
DacTable presented_dac(const DacTable& dac, int fade_levels);

// The fewest levels a fade is shown at in a mode, whatever the link: with
// RGB colours one halfway between full and black; the 16 colours are cheap
// enough for two, which the nearest colours need to show a dimming at all;
// the palette, one.
int fewest_fade_levels(ColourMode mode);

// VGA orders its colours blue-green-red, ANSI red-green-blue: VGA 1 (blue)
// is ANSI 4. Bright colours keep the same order eight higher.
inline constexpr std::array<int, 8> ansi_of_vga = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int ansi_index_of_colour(int colour) {
    return colour < 8 ? ansi_of_vga[static_cast<std::size_t>(colour)] : 8 + ansi_of_vga[static_cast<std::size_t>(colour - 8)];
}

// What a cell's colour is on the terminal, as one comparable number: the
// ANSI index (palette; ansi16, the nearest of the 16), the xterm index (xterm256) or 0xRRGGBB with
// a marker bit (truecolor).
using ColourCode = std::uint32_t;
inline constexpr ColourCode any_colour = 0xFFFFFFFFu;  // a blank cell's foreground: never seen

ColourCode colour_code(ColourMode mode, const DacTable& dac, int colour);
// A colour as truecolor mode writes it.
ColourCode truecolor_code(Rgb rgb);

// One SGR parameter group for a colour code ("34", "48;5;17", "38;2;0;0;170").
void append_sgr_colour(std::string& out, ColourMode mode, ColourCode code, bool foreground);

}  // namespace prism::terminal

/*
 * Computes text colours by scaling a small table of intensities with a brightness level, and fills
 * a DAC table with them at full level.
 */
#include "console/standard_palette.hpp"

namespace prism {

namespace {
// Each colour's red, green and blue as multiples of the level: 1 dim,
// 2 normal, 3 bright.
struct Intensity {
    int red, green, blue;
};
constexpr std::array<Intensity, 16> intensities = {{
    {0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {0, 2, 2}, {2, 0, 0}, {2, 0, 2}, {2, 1, 0}, {2, 2, 2},
    {1, 1, 1}, {1, 1, 3}, {1, 3, 1}, {1, 3, 3}, {3, 1, 1}, {3, 1, 3}, {3, 3, 1}, {3, 3, 3},
}};
}  // namespace

DacEntry colour_at_level(int colour, int level) {
    const auto& i = intensities.at(static_cast<std::size_t>(colour));
    // Colour 6 at level 21 gives 42, 21, 0; the largest product, 3 * 21 = 63, is the top of a
    // 6-bit DAC value.
    return {static_cast<std::uint8_t>(i.red * level), static_cast<std::uint8_t>(i.green * level),
            static_cast<std::uint8_t>(i.blue * level)};
}

DacTable standard_dac() {
    // Starts all zero, so colour 0 needs no write.
    DacTable dac{};
    for (int colour = 1; colour < 16; ++colour)
        dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(colour)])] =
            colour_at_level(colour, palette_levels);
    return dac;
}

}  // namespace prism

/*
 * Changes the brightness of the text colours by rewriting their DAC entries; both fades go through
 * set_palette_level and wait after each level.
 */
#include "screen/palette.hpp"

#include "console/console.hpp"
#include "console/delay.hpp"

namespace prism {

void set_palette_level(int level) {
    auto& dac = model().dac;
    // Entry 0 (black) is never written.
    for (int colour = 1; colour < 16; ++colour)
        dac[static_cast<std::size_t>(dac_entry_of_colour[static_cast<std::size_t>(colour)])] =
            colour_at_level(colour, level);
    // Called once, after all fifteen entries are written, so that one level is presented as a
    // whole.
    present();
}

void fade_in() {
    for (int level = 0; level <= palette_levels; ++level) {
        set_palette_level(level);
        delay(fade_step_delay);
    }
}

void fade_out() {
    for (int level = palette_levels; level >= 0; --level) {
        set_palette_level(level);
        delay(fade_step_delay);
    }
}

}  // namespace prism

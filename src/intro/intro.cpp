// The intro: the art rows come up from the bottom of the screen one at a
// time, each read from prism.dat as it is needed, until the last row or a key.
#include "intro/intro.hpp"

#include "console/console.hpp"
#include "intro/speed_prompt.hpp"
#include "reading/data_file.hpp"
#include "console/delay.hpp"
#include "screen/effects.hpp"
#include "screen/palette.hpp"

namespace prism {

namespace {

constexpr long fixed_line_delay = 375;
constexpr long line_delay_per_speed = 25;
constexpr int intro_colour = 7;
constexpr int bottom_row_offset = (screen_rows - 1) * row_bytes;  // row 25

}  // namespace

void run_intro(IntroPace pace) {
    fade_out();
    set_colour(intro_colour, 0);
    clear_screen();
    long line_delay = fixed_line_delay;
    if (pace == IntroPace::ask_for_speed) {
        line_delay = line_delay_per_speed * ask_scroll_speed();
        fade_out();
        clear_screen();  // the prompt leaves the colour at light grey on black
    }
    set_palette_level(palette_levels);

    // A key already waiting (typed ahead, or a repeat of the one that
    // brought us here) must not cut the scroll short: one is let go.
    (void)poll_key();
    offer_hot_areas(any_key_areas());
    for (std::int32_t row = 0; row < intro_art_rows; ++row) {
        read_screen_row(intro_art_offset, row);
        copy_row(ScreenRowBuffer(), bottom_row_offset);
        delay(line_delay);
        scroll_screen_up();
        if (!poll_key().empty()) break;  // the key that stops the scroll is spent here
    }
    // The whole key, so an extended key leaves no scan code behind for the
    // screen that comes next.
    wait_any_key();
}

}  // namespace prism

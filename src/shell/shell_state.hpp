// The run's global settings and selections. Every field is a signed 16-bit
// integer, 0 at start unless start-up says otherwise; nothing is saved.
#pragma once

#include <cstdint>

namespace prism {

struct ShellState {
    std::int16_t main_selection = 0;    // 1..7 once the menu is drawn
    std::int16_t image_set = 0;         // 0..4
    std::int16_t highlight_fg = 0;
    std::int16_t highlight_bg = 0;
    std::int16_t normal_fg = 0;         // the other items stand on black
    std::int16_t menu_row = 0;          // item i at menu_row + i - 1
    std::int16_t menu_column = 0;
    std::int16_t section_selection = 0; // the current section's list menu
    std::int16_t scroll_delay = 0;      // 25..500 once started
    std::int16_t reader_colour = 0;     // 1..15 once started
};

// The settings as start-up leaves them: everything 0 but the paging pace
// (speed 5) and the reader's light grey.
inline constexpr ShellState start_up_shell_state() {
    ShellState state;
    state.scroll_delay = 125;
    state.reader_colour = 7;
    return state;
}

ShellState& shell_state();

}  // namespace prism

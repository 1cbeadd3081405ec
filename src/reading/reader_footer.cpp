/*
 * Draws the percentage and its bar, and moves the shared scroll_delay in steps of 25 between its
 * limits.
 */
#include "reading/reader_footer.hpp"

#include <algorithm>
#include <string>

#include "console/console.hpp"
#include "console/rounding.hpp"
#include "shell/shell_state.hpp"

namespace prism {

namespace {
constexpr int footer_row = 25;
constexpr int percent_column = 73;
constexpr int bar_column = 51;
constexpr int bar_cells = 21;
constexpr double percent_per_cell = 4.7;
constexpr char bar_full = '\xDB';   // full block
constexpr char bar_empty = '\xB2';  // dark shade
constexpr int bar_full_colour = 13;
constexpr int bar_empty_colour = 5;
}  // namespace

// The percentage takes the caller's colour, but the bar leaves colour 5 set, so callers set theirs
// again before each call. At 50, filled is 10.64, giving 11 full and 10 empty cells; from 97 on
// all 21 are full.
void show_percent_viewed(long percent) {
    locate(footer_row, percent_column);
    print_using("###%", percent);
    const double filled = static_cast<double>(percent) / percent_per_cell;
    const long full = std::clamp(round_half_even(filled), 0L, long{bar_cells});
    const long empty = std::clamp(round_half_even(bar_cells - filled), 0L, bar_cells - full);
    set_colour(bar_full_colour);
    locate(footer_row, bar_column);
    print(std::string(static_cast<std::size_t>(full), bar_full), semicolon);
    set_colour(bar_empty_colour);
    print(std::string(static_cast<std::size_t>(empty), bar_empty), semicolon);
}

double paging_speed() { return shell_state().scroll_delay / static_cast<double>(scroll_speed_step); }

// The limit is tested with ==, so the delay must already be a multiple of 25 within 25..500: 500
// becomes 525 and is put back.
void slow_down_paging() {
    auto& delay = shell_state().scroll_delay;
    delay = static_cast<std::int16_t>(delay + scroll_speed_step);
    if (delay == slowest_scroll_delay + scroll_speed_step) delay = slowest_scroll_delay;
}

void speed_up_paging() {
    auto& delay = shell_state().scroll_delay;
    delay = static_cast<std::int16_t>(delay - scroll_speed_step);
    if (delay == fastest_scroll_delay - scroll_speed_step) delay = fastest_scroll_delay;
}

}  // namespace prism

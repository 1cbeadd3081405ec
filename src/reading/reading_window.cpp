/*
 * Turns a key into single-row steps, so top_ changes only in step_down and step_up, and the long
 * moves repeat these through paced.
 */
#include "reading/reading_window.hpp"

#include <algorithm>

#include "console/console.hpp"
#include "console/delay.hpp"
#include "console/keys.hpp"
#include "console/rounding.hpp"
#include "reading/reader_footer.hpp"
#include "shell/shell_state.hpp"

namespace prism {

void ReadingWindow::move(std::string_view key) {
    if (key == "+") {
        slow_down_paging();
    } else if (key == "-") {
        speed_up_paging();
    } else if (key == key::down) {
        if (top_ + window_rows < extent_) step_down();
    } else if (key == key::up) {
        if (top_ > 0) step_up();
    } else if (key == key::page_down) {
        long steps = window_rows;
        // Near the end only the remaining rows are taken: with 41.5 rows and top 18, 5.5 rounds to
        // 6 and the top ends at 24. Content shorter than the window gives a negative count, and
        // paced then does nothing.
        if (top_ + 2 * window_rows > extent_) steps = round_half_even(extent_ - top_ - window_rows);
        paced(steps, &ReadingWindow::step_down);
    } else if (key == key::page_up) {
        paced(std::min(top_, window_rows), &ReadingWindow::step_up);
    } else if (key == key::end) {
        // The top of the last page is fixed before the first step.
        paced(round_half_even(extent_ - window_rows) - top_, &ReadingWindow::step_down);
    } else if (key == key::home) {
        paced(top_, &ReadingWindow::step_up);
    }
}

void ReadingWindow::step_down() {
    ++top_;
    fetch_row(top_ + window_rows - 1);
    scroll_window_up();
    put_row(scroll_window_bottom);
}

void ReadingWindow::step_up() {
    --top_;
    fetch_row(top_);
    scroll_window_down();
    put_row(scroll_window_top);
}

void ReadingWindow::paced(long steps, void (ReadingWindow::*step)()) {
    for (long i = 0; i < steps; ++i) {
        (this->*step)();
        // Putting a row or drawing the bar can change the colour, so it is set again before each
        // percentage.
        set_colour(reader_header_colour);
        show_position();
        delay(shell_state().scroll_delay);
    }
}

}  // namespace prism

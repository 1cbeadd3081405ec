// The 18-row window on screen rows 6..23 that the text reader and the art
// viewer move through their content: the arrows move it a row, the page keys
// and Home and End row by row at the paging pace, and "+" and "-" change
// that pace. Each step scrolls the window and brings in just the one row
// that comes into view.
#pragma once

#include <string_view>

#include "screen/effects.hpp"

namespace prism {

inline constexpr int window_rows = scroll_window_bottom - scroll_window_top + 1;  // 18
inline constexpr int reader_header_colour = 15;  // the frame's values and the footer's percentage
inline constexpr int help_offset = 1474;         // row 10, column 18: both help boxes stand there

class ReadingWindow {
public:
    // Acts on "+", "-", Down, Up, PgDn, PgUp, End and Home; any other key does nothing.
    void move(std::string_view key);

protected:
    // `extent`: the content's length in rows. A text whose last line is half
    // filled is a real number of lines long; the length of a page move is
    // rounded half to even, which leaves a whole number of rows as it is.
    explicit ReadingWindow(double extent) : extent_(extent) {}
    ReadingWindow(const ReadingWindow&) = delete;
    ReadingWindow& operator=(const ReadingWindow&) = delete;
    virtual ~ReadingWindow() = default;

    int top() const { return top_; }  // the content row on screen row 6, from 0

    // Content row `row` (from 0) onto screen row `screen_row`.
    void show_row(int row, int screen_row) {
        fetch_row(row);
        put_row(screen_row);
    }
    // Screen rows first..last again, each showing its content row.
    void show_rows(int first, int last) {
        for (int screen_row = first; screen_row <= last; ++screen_row)
            show_row(top_ + screen_row - scroll_window_top, screen_row);
    }

    // The footer's percentage and bar for the window's place, in each one's own scale.
    virtual void show_position() const = 0;

private:
    // A row is read before the window scrolls, and put on the screen after.
    virtual void fetch_row(int row) = 0;
    virtual void put_row(int screen_row) = 0;

    void step_down();
    void step_up();
    // A move of several rows shows every row on its way, with the footer, at the paging pace.
    void paced(long steps, void (ReadingWindow::*step)());

    double extent_;
    int top_ = 0;
};

}  // namespace prism

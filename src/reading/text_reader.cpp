// The text reader. The window keeps 18 lines of the text on rows 6..23; the
// screen is the only copy of them, so every move scrolls it and reads just the
// one line that comes into view.
#include "reading/text_reader.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/rounding.hpp"
#include "reading/data_file.hpp"
#include "reading/reader_footer.hpp"
#include "console/delay.hpp"
#include "screen/effects.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"
#include "shell/shell_state.hpp"

namespace prism {

namespace {

constexpr int window_rows = scroll_window_bottom - scroll_window_top + 1;

constexpr int header_colour = 15;
constexpr int author_row = 3, title_row = 4, header_text_column = 17;
constexpr int line_count_row = 3, speed_row = 4, header_number_column = 66;

// (line + 18) / length * 8000: the percentage of the text's bytes shown so far.
constexpr double percent_scale = text_line_width * 100.0;

constexpr int help_offset = 1474;
constexpr int help_first_row = 10, help_last_row = 18;  // the rows the help box covers

constexpr int first_reader_colour = 1, last_reader_colour = 15;

class Reader {
public:
    Reader(std::int32_t offset, std::int32_t length, bool self_description)
        : offset_(offset), length_(length), lines_(length / static_cast<double>(text_line_width)),
          self_description_(self_description) {}

    void open(std::string_view title, std::string_view author) {
        fade_out();
        set_colour(header_colour, 0);
        clear_screen();
        if (self_description_) {
            draw_image(ReaderFooterB(), 0);
        } else {
            draw_image(ReaderFrame(), 0);
            locate(author_row, header_text_column);
            print(author, semicolon);
            locate(title_row, header_text_column);
            print(title, semicolon);
            locate(line_count_row, header_number_column);
            print(lines_, semicolon);
        }
        set_colour(shell_state().reader_colour, 0);
        reprint_rows(scroll_window_top, scroll_window_bottom);
        fade_in();
        top_line_ = 0;
    }

    // Returns when the reader leaves with Esc.
    void run() {
        auto& state = shell_state();
        for (;;) {
            set_colour(header_colour, 0);
            if (!self_description_) {
                locate(speed_row, header_number_column);
                print(paging_speed(), semicolon);
            }
            show_position();
            const auto key = next_key();
            if (key == key::f1) {
                draw_image(ReaderHelp(), help_offset);
                wait_any_key();
                set_colour(state.reader_colour, 0);
                reprint_rows(help_first_row, help_last_row);
            } else if (key == "C") {
                if (++state.reader_colour == last_reader_colour + 1) state.reader_colour = first_reader_colour;
                set_colour(state.reader_colour, 0);
                reprint_rows(scroll_window_top, scroll_window_bottom);
            } else if (key == "+") {
                slow_down_paging();
            } else if (key == "-") {
                speed_up_paging();
            } else if (key == key::down) {
                if (top_line_ + window_rows < lines_) step_down();
            } else if (key == key::up) {
                if (top_line_ > 0) step_up();
            } else if (key == key::page_down) {
                long steps = window_rows;
                if (top_line_ + 2 * window_rows > lines_) steps = round_half_even(lines_ - top_line_ - window_rows);
                for (long i = 0; i < steps; ++i) paced(&Reader::step_down);
            } else if (key == key::page_up) {
                int steps = window_rows;
                if (top_line_ - window_rows < 0) steps = top_line_;
                for (int i = 0; i < steps; ++i) paced(&Reader::step_up);
            } else if (key == key::end) {
                // The last top line is fixed before the first step.
                const long last = round_half_even(lines_ - window_rows);
                for (long line = top_line_ + 1; line <= last; ++line) paced(&Reader::step_down);
            } else if (key == key::home) {
                const int steps = top_line_;
                for (int i = 0; i < steps; ++i) paced(&Reader::step_up);
            } else if (key == key::escape) {
                return;
            }
        }
    }

private:
    // Reads line `line` of the text and prints it at `row`, in the colour in use.
    // 80 characters from column 1 end on the next row's first column, so
    // nothing ever scrolls.
    void print_line(int row, int line) const {
        read_text_line(offset_, line);
        locate(row, 1);
        print(view(TextLineBuffer()), semicolon);
    }
    // Each row r of the window shows line r + top_line - 6.
    void reprint_rows(int first, int last) const {
        for (int row = first; row <= last; ++row) print_line(row, row + top_line_ - scroll_window_top);
    }

    void step_down() {
        ++top_line_;
        read_text_line(offset_, top_line_ + window_rows - 1);
        scroll_window_up();
        set_colour(shell_state().reader_colour);
        locate(scroll_window_bottom, 1);
        print(view(TextLineBuffer()), semicolon);
    }
    void step_up() {
        --top_line_;
        read_text_line(offset_, top_line_);
        scroll_window_down();
        set_colour(shell_state().reader_colour);
        locate(scroll_window_top, 1);
        print(view(TextLineBuffer()), semicolon);
    }
    // One step of a long move: the footer follows every line, at the reader's pace.
    void paced(void (Reader::*step)()) {
        (this->*step)();
        set_colour(header_colour);
        show_position();
        delay(shell_state().scroll_delay);
    }

    // The share of the text's bytes above the window's bottom row.
    void show_position() const {
        show_percent_viewed(round_half_even((top_line_ + window_rows) / static_cast<double>(length_) * percent_scale));
    }

    std::int32_t offset_;
    std::int32_t length_;
    double lines_;  // L: the text's length in lines, a half line for a half-filled last one
    bool self_description_;
    int top_line_ = 0;
};

}  // namespace

void read_text(std::string_view title, std::string_view author, std::int32_t offset, std::int32_t length) {
    Reader reader(offset, length, author == self_description_author);
    reader.open(title, author);
    reader.run();
}

}  // namespace prism

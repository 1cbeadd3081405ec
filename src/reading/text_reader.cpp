// The text reader. The window keeps 18 lines of the text on rows 6..23; the
// screen is the only copy of them, so every move scrolls it and reads just the
// one line that comes into view.
#include "reading/text_reader.hpp"

#include <string>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/rounding.hpp"
#include "reading/data_file.hpp"
#include "reading/reader_footer.hpp"
#include "reading/reading_window.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"
#include "shell/shell_state.hpp"

namespace prism {

namespace {

constexpr int author_row = 3, title_row = 4, header_text_column = 17;
constexpr int line_count_row = 3, speed_row = 4, header_number_column = 66;

// (line + 18) / length * 8000: the percentage of the text's bytes shown so far.
constexpr double percent_scale = text_line_width * 100.0;

constexpr int help_first_row = 10, help_last_row = 18;  // the rows the help box covers

constexpr int first_reader_colour = 1, last_reader_colour = 15;

class Reader : public ReadingWindow {
public:
    Reader(std::int32_t offset, std::int32_t length, bool self_description)
        : ReadingWindow(length / static_cast<double>(text_line_width)), offset_(offset), length_(length),
          lines_(length / static_cast<double>(text_line_width)), self_description_(self_description) {}

    void open(std::string_view title, std::string_view author) {
        title_ = std::string(title);
        fade_out();
        set_colour(reader_header_colour, 0);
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
        show_rows(scroll_window_top, scroll_window_bottom);
        fade_in();
    }

    // Returns when the reader leaves with Esc.
    void run() {
        auto& state = shell_state();
        for (;;) {
            set_colour(reader_header_colour, 0);
            if (!self_description_) {
                locate(speed_row, header_number_column);
                print(paging_speed(), semicolon);
            }
            show_position();
            offer_hot_areas(scrolling_areas(title_));
            const auto key = next_key();
            if (key == key::f1) {
                draw_image(ReaderHelp(), help_offset);
                wait_any_key();
                set_colour(state.reader_colour, 0);
                show_rows(help_first_row, help_last_row);
            } else if (key == "C") {
                if (++state.reader_colour == last_reader_colour + 1) state.reader_colour = first_reader_colour;
                set_colour(state.reader_colour, 0);
                show_rows(scroll_window_top, scroll_window_bottom);
            } else if (key == key::escape) {
                return;
            } else {
                move(key);
            }
        }
    }

private:
    void fetch_row(int line) override { read_text_line(offset_, line); }
    // 80 characters from column 1 end on the next row's first column, so
    // nothing ever scrolls.
    void put_row(int screen_row) override {
        set_colour(shell_state().reader_colour);
        locate(screen_row, 1);
        print(view(TextLineBuffer()), semicolon);
    }

    // The share of the text's bytes above the window's bottom row.
    void show_position() const override {
        show_percent_viewed(round_half_even((top() + window_rows) / static_cast<double>(length_) * percent_scale));
    }

    std::int32_t offset_;
    std::int32_t length_;
    double lines_;  // L: the text's length in lines, a half line for a half-filled last one
    bool self_description_;
    std::string title_;
};

}  // namespace

void read_text(std::string_view title, std::string_view author, std::int32_t offset, std::int32_t length) {
    Reader reader(offset, length, author == self_description_author);
    reader.open(title, author);
    reader.run();
}

}  // namespace prism

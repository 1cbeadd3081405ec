// The art viewer: the piece's rows come straight from prism.dat into the
// screen buffer, one raw 160-byte row at a time, as the window scrolls.
#include "gallery/art_viewer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/rounding.hpp"
#include "gallery/art_ratings_table.hpp"
#include "reading/data_file.hpp"
#include "reading/reader_footer.hpp"
#include "console/delay.hpp"
#include "screen/effects.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"
#include "shell/shell_state.hpp"

namespace prism {

namespace {

constexpr int window_rows = scroll_window_bottom - scroll_window_top + 1;  // 18
constexpr int window_top_offset = (scroll_window_top - 1) * row_bytes;
constexpr int window_bottom_offset = (scroll_window_bottom - 1) * row_bytes;

constexpr int header_colour = 15;
constexpr int label_colour = 7;
struct HeaderPlace {
    int row, column;
};
constexpr HeaderPlace artist_place{3, 17};
constexpr HeaderPlace title_place{4, 17};
constexpr HeaderPlace rating_label_place{3, 37};
constexpr HeaderPlace score_label_place{4, 37};
constexpr HeaderPlace rank_place{3, 44};
constexpr HeaderPlace score_place{4, 45};
constexpr HeaderPlace rows_place{3, 66};
constexpr HeaderPlace speed_place{4, 66};

constexpr int help_offset = 1474;  // row 10, column 18
constexpr int help_first_row = 10;  // the rows the help box covers
constexpr int help_last_row = 19;

class Viewer {
public:
    explicit Viewer(int index) : index_(index), start_(piece_start(index)), length_(piece_length(index)), rows_(piece_rows(index)) {}

    ViewerExit run() {
        open();
        for (;;) {
            set_colour(header_colour, 0);
            locate(speed_place.row, speed_place.column);
            print(paging_speed());
            show_indicator();
            const auto key = next_key();
            if (key == key::f1) {
                show_help();
            } else if (key == "+") {
                slow_down_paging();
            } else if (key == "-") {
                speed_up_paging();
            } else if (key == key::down) {
                if (top_ + window_rows < rows_) step_down();
            } else if (key == key::up) {
                if (top_ > 0) step_up();
            } else if (key == key::page_down) {
                int n = window_rows;
                if (top_ + 2 * window_rows > rows_) n = rows_ - top_ - window_rows;
                paced(n, &Viewer::step_down);
            } else if (key == key::page_up) {
                paced(std::min(top_, window_rows), &Viewer::step_up);
            } else if (key == key::end) {
                paced(rows_ - window_rows - top_, &Viewer::step_down);
            } else if (key == key::home) {
                paced(top_, &Viewer::step_up);
            } else if (key == key::enter) {
                return ViewerExit::next_piece;
            } else if (key == key::escape) {
                return ViewerExit::back_to_list;
            }
        }
    }

private:
    void open() {
        fade_out();
        set_colour(header_colour, 0);
        clear_screen();
        draw_image(ReaderFrame(), 0);
        set_colour(header_colour);
        locate(artist_place.row, artist_place.column);
        print(piece_artist(index_));
        locate(title_place.row, title_place.column);
        print(piece_title(index_));
        locate(rank_place.row, rank_place.column);
        print(index_, newline);
        locate(score_place.row, score_place.column);
        print(piece_score(index_));
        locate(rows_place.row, rows_place.column);
        print(rows_);
        set_colour(label_colour);
        locate(rating_label_place.row, rating_label_place.column);
        print("rating;");
        locate(score_label_place.row, score_label_place.column);
        print(" score;");
        for (int r = scroll_window_top; r <= scroll_window_bottom; ++r) show_piece_row(r - scroll_window_top, r);
        fade_in();
        top_ = 0;
    }

    // Piece row `row` (from 0) onto screen row `screen_row`.
    void show_piece_row(int row, int screen_row) const {
        read_screen_row(start_, row);
        copy_row(ScreenRowBuffer(), (screen_row - 1) * row_bytes);
    }

    void step_down() {
        ++top_;
        read_screen_row(start_, top_ + window_rows - 1);
        scroll_window_up();
        copy_row(ScreenRowBuffer(), window_bottom_offset);
    }

    void step_up() {
        --top_;
        read_screen_row(start_, top_);
        scroll_window_down();
        copy_row(ScreenRowBuffer(), window_top_offset);
    }

    // A scroll of several rows shows every row on its way, at the reader's speed.
    void paced(int steps, void (Viewer::*step)()) {
        for (int i = 0; i < steps; ++i) {
            (this->*step)();
            set_colour(header_colour);
            show_indicator();
            delay(shell_state().scroll_delay);
        }
    }

    // How far down the piece the window's bottom row is, worked out from its length in bytes.
    void show_indicator() const {
        show_percent_viewed(
            round_half_even(static_cast<double>(top_ + window_rows) / length_ * (100.0 * screen_row_width)));
    }

    // The help box covers part of the window; the rows under it come back
    // from the file rather than from a saved copy of the screen.
    void show_help() const {
        draw_image(ViewerHelp(), help_offset);
        wait_any_key();
        for (int r = help_first_row; r <= help_last_row; ++r) show_piece_row(top_ + r - scroll_window_top, r);
    }

    int index_;
    std::int32_t start_, length_, rows_;
    int top_ = 0;  // the piece row on the window's first row
};

}  // namespace

ViewerExit view_art_piece(int index) { return Viewer(index).run(); }

}  // namespace prism

// The art viewer: the piece's rows come straight from prism.dat into the
// screen buffer, one raw 160-byte row at a time, as the window scrolls.
#include "gallery/art_viewer.hpp"

#include <string>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "console/rounding.hpp"
#include "gallery/art_ratings_table.hpp"
#include "reading/data_file.hpp"
#include "reading/reader_footer.hpp"
#include "reading/reading_window.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"
#include "shell/shell_state.hpp"

namespace prism {

namespace {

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

constexpr int help_first_row = 10;  // the rows the help box covers
constexpr int help_last_row = 19;

class Viewer : public ReadingWindow {
public:
    explicit Viewer(int index)
        : ReadingWindow(piece_rows(index)), index_(index), start_(piece_start(index)), length_(piece_length(index)),
          rows_(piece_rows(index)) {}

    ViewerExit run() {
        open();
        for (;;) {
            set_colour(reader_header_colour, 0);
            locate(speed_place.row, speed_place.column);
            print(paging_speed());
            show_position();
            offer_hot_areas(scrolling_areas(piece_title(index_)));
            const auto key = next_key();
            if (key == key::f1) {
                show_help();
            } else if (key == key::enter) {
                return ViewerExit::next_piece;
            } else if (key == key::escape) {
                return ViewerExit::back_to_list;
            } else {
                move(key);
            }
        }
    }

private:
    void open() {
        fade_out();
        set_colour(reader_header_colour, 0);
        clear_screen();
        draw_image(ReaderFrame(), 0);
        set_colour(reader_header_colour);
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
        show_rows(scroll_window_top, scroll_window_bottom);
        fade_in();
    }

    void fetch_row(int row) override { read_screen_row(start_, row); }
    void put_row(int screen_row) override { copy_row(ScreenRowBuffer(), (screen_row - 1) * row_bytes); }

    // How far down the piece the window's bottom row is, worked out from its length in bytes.
    void show_position() const override {
        show_percent_viewed(
            round_half_even(static_cast<double>(top() + window_rows) / length_ * (100.0 * screen_row_width)));
    }

    // The help box covers part of the window; the rows under it come back
    // from the file rather than from a saved copy of the screen.
    void show_help() {
        draw_image(ViewerHelp(), help_offset);
        wait_any_key();
        show_rows(help_first_row, help_last_row);
    }

    int index_;
    std::int32_t start_, length_, rows_;
};

}  // namespace

ViewerExit view_art_piece(int index) { return Viewer(index).run(); }

}  // namespace prism

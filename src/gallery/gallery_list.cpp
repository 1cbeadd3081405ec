// The gallery's list: five of the ten ranked pieces at a time on the ratings
// screen, a highlight, tags, the help overlay, and the viewing of the
// highlighted and tagged pieces in ranking order.
#include "gallery/gallery_list.hpp"

#include <array>
#include <string_view>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "gallery/art_ratings_table.hpp"
#include "gallery/art_viewer.hpp"
#include "screen/effects.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"
#include "shell/main_menu.hpp"
#include "shell/places.hpp"
#include "shell/themes.hpp"

namespace prism {

namespace {

constexpr int visible_lines = 5;
constexpr int list_row = 10;  // line i of the window stands on row list_row + i
constexpr int list_column = 12;
constexpr int last_window_start = art_record_count - visible_lines;

constexpr int background_colour = 8;
constexpr int normal_colour = 8;
constexpr int highlight_colour = 7;
constexpr int score_colour = 7;
constexpr int rank_colour = 15;

// Row 21 is the winner's line, row 22 the highlighted piece's rank and score.
constexpr int winner_row = 21;
constexpr int winner_score_column = 57;
constexpr int ranking_row = 22;
constexpr int rank_column = 54;
constexpr int ranking_score_column = 59;

// The help overlay: five lines over the list, the credits over rows 21-22.
struct RevealPlace {
    int centre_column;
    long count;
};
constexpr RevealPlace list_reveal{37, 75};
constexpr RevealPlace footer_reveal{49, 120};
constexpr int reveal_from_colour = 0;
constexpr int reveal_to_colour = 8;

constexpr std::array<std::string_view, visible_lines> help_lines = {
    "  Enter ........ view highlighted/tagged ANSi(s) ",
    "  Spacebar ................ tag highlighted ANSi ",
    "  S / C ................. select/clear all ANSis ",
    "  Cursors .......... highlight ANSi, scroll list ",
    "  (Press F1 inside viewer for help with viewer)  ",
};
constexpr std::string_view coding_credit = " coding.by.grey.falcon.dusk ";
constexpr std::string_view art_credit = " art.works.by.ravenwood.orb ";
constexpr std::string_view winner_line = "    Overall Winner -        ";
constexpr std::string_view ranking_line = " Overall Ranking -    -     ";

// The overall winner is the top of the ranking.
void print_winner_score() {
    set_colour(score_colour);
    locate(winner_row, winner_score_column);
    print(piece_score(1));
}

class GalleryList {
public:
    void run() {
        reset_art_ratings_table();
        reached(gallery_item);
        compose();
        for (;;) {
            draw_list();
            const auto key = next_key();
            if (key == key::f1) {
                show_help();
            } else if (key == key::up) {
                if (cursor_row_ > 1)
                    --cursor_row_;
                else if (window_start_ > 0)
                    --window_start_;
            } else if (key == key::down) {
                if (cursor_row_ < visible_lines)
                    ++cursor_row_;
                else if (window_start_ < last_window_start)
                    ++window_start_;
            } else if (key == key::space) {
                if (is_piece_tagged(highlighted()))
                    untag_piece(highlighted());
                else
                    tag_piece(highlighted());
            } else if (key == "C") {
                for (int j = 1; j <= art_record_count; ++j) untag_piece(j);
            } else if (key == "S") {
                for (int j = 1; j <= art_record_count; ++j) tag_piece(j);
            } else if (key == key::escape) {
                reached(0);
                show_main_screen();
                return;
            } else if (key == key::enter) {
                view_pieces();
                compose();
            }
        }
    }

private:
    int highlighted() const { return window_start_ + cursor_row_; }

    void compose() const {
        fade_out();
        set_colour(background_colour, 0);
        clear_screen();
        draw_image(RatingsScreen(), 0);
        print_winner_score();
        set_colour(normal_colour);
        for (int i = 1; i <= visible_lines; ++i) {
            locate(list_row + i, list_column);
            print(list_line(window_start_ + i), newline);
        }
        fade_in();
    }

    void draw_list() const {
        // The list stops at its ends; a tap walks the highlight within the five lines shown.
        auto areas = list_areas(cursor_row_, visible_lines);
        areas.wraps = false;
        for (int i = 1; i <= visible_lines; ++i) {
            set_colour(i == cursor_row_ ? highlight_colour : normal_colour);
            locate(list_row + i, list_column);
            const auto line = list_line(window_start_ + i);
            print(line, newline);
            add_item(areas, list_row + i, list_column, line, i);
        }
        offer_hot_areas(std::move(areas));
        set_colour(score_colour);
        locate(ranking_row, ranking_score_column);
        print(piece_score(highlighted()));
        set_colour(rank_colour);
        locate(ranking_row, rank_column);
        print_using("##", highlighted());
    }

    // The tagged pieces and the highlighted one, in ranking order; Esc in the
    // viewer skips the rest.
    void view_pieces() const {
        for (int j = 1; j <= art_record_count; ++j) {
            if (!is_piece_tagged(j) && j != highlighted()) continue;
            reached(gallery_item, j);
            const auto exit = view_art_piece(j);
            reached(gallery_item);
            if (exit == ViewerExit::back_to_list) break;
        }
    }

    void show_help() const {
        for (int i = 1; i <= visible_lines; ++i)
            reveal(list_row + i, list_reveal, help_lines[static_cast<std::size_t>(i - 1)]);
        reveal(winner_row, footer_reveal, coding_credit);
        reveal(ranking_row, footer_reveal, art_credit);
        wait_any_key();
        for (int i = 1; i <= visible_lines; ++i) reveal(list_row + i, list_reveal, list_line(window_start_ + i));
        reveal(winner_row, footer_reveal, winner_line);
        print_winner_score();
        reveal(ranking_row, footer_reveal, ranking_line);
    }

    static void reveal(int row, RevealPlace place, std::string_view text) {
        reveal_text(row, place.centre_column, text, reveal_from_colour, reveal_to_colour, place.count);
    }

    int window_start_ = 0;  // the list shows records window_start + 1 .. + 5
    int cursor_row_ = 1;    // 1..5, the highlighted line of the window
};

}  // namespace

void run_gallery() { GalleryList().run(); }

}  // namespace prism

/*
 * Animates text on the 80-column screen and moves raw character cells. The reveal and the collapse
 * draw through locate, set_colour and print and pace themselves with delay, so they return only
 * when the animation is over. The scrolls and copy_row work on the bytes of screen_buffer()
 * instead.
 */
#include "screen/effects.hpp"

#include <algorithm>
#include <string>

#include "console/console.hpp"
#include "console/delay.hpp"

namespace prism {

void reveal_text(int row, int centre_column, std::string_view text, int colour1, int colour2, long count) {
    std::string padded(text);
    // An odd length gets one space so that both halves match: five characters become n = 6 and h =
    // 3, and with centre_column 40 they stand in columns 37 to 42.
    if (padded.size() % 2 != 0) padded += ' ';
    const int n = static_cast<int>(padded.size());
    const int h = n / 2;
    auto draw = [&](int k) {  // character k (from 1) at its column
        locate(row, centre_column - 1 - h + k);
        print(std::string_view(&padded[static_cast<std::size_t>(k - 1)], 1), semicolon);
    };
    set_colour(colour1);
    for (int i = 1; i <= h; ++i) {
        draw(i);
        draw(n - i + 1);
        delay(count);
    }
    set_colour(colour2);
    // The second colour starts at the middle pair and spreads outwards; with n = 6 it draws 3 and
    // 4, 4 and 3, 5 and 2, then 6 and 1.
    for (int i = h; i <= n; ++i) {
        draw(i);
        draw(n - i + 1);
        delay(count);
    }
}

void collapse_screen() {
    const std::string line(80, '\xC4');
    const std::string blank(80, ' ');
    set_colour(15, 0);
    // The two lines start on rows 1 and 25 and meet on row 13, where 26 - i equals i; each step
    // blanks the rows they have just left.
    for (int i = 1; i <= 13; ++i) {
        locate(i, 1);
        print(line, semicolon);
        locate(26 - i, 1);
        print(line, semicolon);
        if (i > 1) {
            locate(i - 1, 1);
            print(blank, semicolon);
            locate(27 - i, 1);
            print(blank, semicolon);
        }
        delay(160);
    }
    for (int i = 1; i <= 40; ++i) {
        locate(13, i);
        print(" ", semicolon);
        locate(13, 81 - i);
        print(" ", semicolon);
        delay(30);
    }
}

void shift_rows(ScreenBuffer& cells, int top, int bottom, bool up) {
    const auto first = cells.begin() + (top - 1) * row_bytes;
    const auto last = cells.begin() + bottom * row_bytes;
    // Source and target overlap: moving up must copy forwards and moving down backwards, or rows
    // would be overwritten before they are read.
    if (up)
        std::copy(first + row_bytes, last, first);
    else
        std::copy_backward(first, last - row_bytes, last);
    const auto freed = up ? last - row_bytes : first;
    for (auto cell = freed; cell != freed + row_bytes; cell += 2) {
        cell[0] = ' ';
        cell[1] = 0;
    }
}

namespace {
void scroll_rows(int top, int bottom, bool up) {
    shift_rows(screen_buffer(), top, bottom, up);
    platform().scroll_hint(top, bottom, up);
}
}  // namespace

void scroll_window_up() { scroll_rows(scroll_window_top, scroll_window_bottom, true); }
void scroll_window_down() { scroll_rows(scroll_window_top, scroll_window_bottom, false); }
void scroll_screen_up() { scroll_rows(1, screen_rows, true); }

void copy_row(std::span<const char> row_data, int offset) {
    auto& cells = screen_buffer();
    // This check also keeps screen_bytes - offset above zero, so the unsigned cast below cannot
    // wrap to a huge length.
    if (offset < 0 || offset >= screen_bytes) return;
    const auto length = std::min<std::size_t>({row_data.size(), static_cast<std::size_t>(row_bytes),
                                               static_cast<std::size_t>(screen_bytes - offset)});
    std::copy_n(reinterpret_cast<const std::uint8_t*>(row_data.data()), length, cells.begin() + offset);
}

}  // namespace prism

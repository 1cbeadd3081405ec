// The small screen effects the screens share: the reveal of a line of text,
// the collapse before a form, the scrolls of the reader's window and of the
// whole screen, and the copy of one raw screen row.
#pragma once

#include <span>
#include <string_view>

#include "console/platform.hpp"

namespace prism {

// The reader's and the viewer's window: rows 6..23, all 80 columns.
inline constexpr int scroll_window_top = 6;
inline constexpr int scroll_window_bottom = 23;

void reveal_text(int row, int centre_column, std::string_view text, int colour1, int colour2, long count);
void collapse_screen();
// Moves rows top..bottom (1-based) of `cells` one row up or down; the freed
// row becomes spaces in attribute 0. Only the cells: the scrolls below also
// tell the platform.
void shift_rows(ScreenBuffer& cells, int top, int bottom, bool up);

void scroll_window_up();
void scroll_window_down();
void scroll_screen_up();
// Copies 160 bytes (80 character/attribute pairs) into the screen buffer at
// byte `offset`; whatever would fall past the end of the screen is dropped.
void copy_row(std::span<const char> row_data, int offset);

}  // namespace prism

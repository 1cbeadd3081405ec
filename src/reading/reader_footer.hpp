// What the text reader and the art viewer share in the reader's frame: the
// percentage viewed with its 21-cell bar on the bottom row, and the paging
// speed that "+" and "-" change.
#pragma once

namespace prism {

inline constexpr int scroll_speed_step = 25;     // the delay per speed number shown
inline constexpr int slowest_scroll_delay = 500;  // speed 20
inline constexpr int fastest_scroll_delay = 25;   // speed 1

// The percentage through "###%" at row 25, column 73 in the current colour,
// then the bar from column 51: full cells in colour 13, shaded in colour 5.
// Both counts stay within the 21 cells for any percentage.
void show_percent_viewed(long percent);

// The speed number shown in the header: scroll_delay / 25.
double paging_speed();
void slow_down_paging();  // "+": a longer pause after each line, up to 500
void speed_up_paging();   // "-": a shorter pause, down to 25

}  // namespace prism

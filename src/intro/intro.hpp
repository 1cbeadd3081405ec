// The intro: 315 rows of art from prism.dat scrolled up the screen, with the
// scroll-speed prompt when it is replayed.
#pragma once

#include <cstdint>

namespace prism {

inline constexpr std::int32_t intro_art_offset = 2025;
inline constexpr std::int32_t intro_art_rows = 315;

// ask_speed > 0: ask for the scroll speed first (F2); 0: the fixed pace.
void run_intro(int ask_speed);

}  // namespace prism

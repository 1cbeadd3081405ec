// The intro: 315 rows of art from prism.dat scrolled up the screen, with the
// scroll-speed prompt when it is replayed.
#pragma once

#include <cstdint>

namespace prism {

inline constexpr std::int32_t intro_art_offset = 2025;
inline constexpr std::int32_t intro_art_rows = 315;

// How the intro is paced: at start-up at the fixed pace; replayed from the
// main menu (F2) at a speed the reader is asked for first.
enum class IntroPace { fixed, ask_for_speed };

void run_intro(IntroPace pace);

}  // namespace prism

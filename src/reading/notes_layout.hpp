// Where the coder's notes stand in prism.dat and how the window pages them.
#pragma once

#include <cstdint>

namespace prism { inline constexpr std::int32_t notes_offset = 554705; inline constexpr std::int32_t notes_line_count = 52; inline constexpr int notes_window_rows = 8; inline constexpr std::int16_t notes_last_top_line = 44; }

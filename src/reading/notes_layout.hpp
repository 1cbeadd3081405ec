// Where the coder's notes stand in prism.dat and how the notes window pages
// them: 52 lines of 50 columns, eight at a time.
#pragma once

#include <cstdint>

#include "reading/data_file.hpp"

namespace prism {

inline constexpr std::int32_t notes_offset = 554705;  // from 0, in prism.dat
inline constexpr std::int32_t notes_line_count = 52;
inline constexpr std::int32_t notes_window_rows = 8;
// The window stops paging down when its last row shows the last note line.
inline constexpr std::int32_t notes_last_top_line = 44;

static_assert(notes_last_top_line == notes_line_count - notes_window_rows,
              "the window's last page must end on the last note line");
static_assert(notes_offset + notes_line_count * note_line_width == data_file_minimum_size,
              "the notes are the last block of prism.dat");

}  // namespace prism

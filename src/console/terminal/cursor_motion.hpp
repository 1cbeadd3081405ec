// The shortest bytes that move the terminal's cursor from one cell to another.
#pragma once

#include <optional>
#include <string>

namespace prism::terminal {

// 1-based terminal coordinates.
struct CursorPosition {
    int row = 1, column = 1;
    friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// `from` is empty when the cursor's place is not known (after the last
// column was written, where terminals disagree). A line feed is used only
// above `terminal_rows`, where it cannot scroll.
std::string cursor_move(std::optional<CursorPosition> from, CursorPosition to, int terminal_rows);

}  // namespace prism::terminal

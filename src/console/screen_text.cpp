/*
 * Turns the character bytes of a screen into UTF-8 by way of the code page 437 table, row by row,
 * with or without the trailing blanks.
 */
#include "console/screen_text.hpp"

#include "console/cp437.hpp"

namespace prism {

namespace {
std::string row_text(const ScreenBuffer& cells, int row) {
    std::string line;
    for (int column = 0; column < screen_columns; ++column) {
        const std::uint8_t character = cells[cell_offset(row, column)];
        append_utf8(line, character == 0 ? U' ' : cp437_to_unicode[character]);
    }
    return line;
}
}  // namespace

std::string screen_as_text(const ScreenBuffer& cells) {
    std::string text;
    for (int row = 0; row < screen_rows; ++row) text += row_text(cells, row) + '\n';
    return text;
}

std::string screen_as_trimmed_text(const ScreenBuffer& cells) {
    std::string text;
    for (int row = 0; row < screen_rows; ++row) {
        std::string line = row_text(cells, row);
        // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole line goes.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + '\n';
    }
    return text;
}

}  // namespace prism

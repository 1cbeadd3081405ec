// A grid as the data file's 160-byte screen rows, and as ANSI text with
// 24-bit colours for looking at art in a terminal.
#include "artsource/artsource.hpp"
#include "console/cp437.hpp"

namespace prism::art {
namespace {

struct Rgb {
    int red, green, blue;
};

// The standard VGA text palette, in BIOS colour order.
constexpr Rgb vga_colours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Adds only the parameters of a colour sequence, each led by ';', so the caller must already have
// written "\x1b[0" and must close with 'm'. Selector 38 sets the foreground and 48 the background;
// colour 4 with selector 38 gives ";38;2;170;0;0". The colour indexes the table unchecked and must
// be 0 to 15.
void append_colour(std::string& out, int selector, int colour) {
    const Rgb& rgb = vga_colours[colour];
    out += ';' + std::to_string(selector) + ";2;" + std::to_string(rgb.red) + ';' + std::to_string(rgb.green) + ';' +
           std::to_string(rgb.blue);
}

}  // namespace

// Returns one screen row for each grid row, starting at the grid's own first row: at_row plays no
// part, so placing the rows vertically is left to the caller.
std::vector<ScreenRow> to_screen_rows(const ArtGrid& grid) {
    std::vector<ScreenRow> rows(static_cast<std::size_t>(grid.height()));
    for (int r = 0; r < grid.height(); ++r) {
        ScreenRow& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < screen_columns; ++c) {
            row[static_cast<std::size_t>(2 * c)] = ' ';
            row[static_cast<std::size_t>(2 * c + 1)] = 0;
        }
        for (int c = 0; c < grid.width; ++c) {
            const ArtCell& cell = grid.cell(r, c);
            // at_column counts from 1: with at_column 5, cell 0 goes to column 4 counted from 0,
            // bytes 8 and 9. Unwritten cells keep the blank filled in above, and cells past the
            // right edge are dropped.
            const int column = grid.at_column - 1 + c;
            if (!cell.written || column >= screen_columns) continue;
            row[static_cast<std::size_t>(2 * column)] = cell.character;
            row[static_cast<std::size_t>(2 * column + 1)] = cell.attribute;
        }
    }
    return rows;
}

std::string to_ansi(const ArtGrid& grid) {
    std::string out;
    for (int r = 0; r < grid.height(); ++r) {
        // Starts afresh for each row because every row ends with a reset.
        int shown = -1;  // attribute of the last cell written out; -1: plain
        int end = grid.width;
        while (end > 0 && !grid.cell(r, end - 1).written) --end;
        out.append(static_cast<std::size_t>(grid.at_column - 1), ' ');
        for (int c = 0; c < end; ++c) {
            const ArtCell& cell = grid.cell(r, c);
            const int attribute = cell.written ? cell.attribute : -1;
            if (attribute != shown) {
                if (attribute < 0) {
                    out += "\x1b[0m";
                } else {
                    const bool high_bit = (attribute & blink_bit) != 0;
                    // The top attribute bit means either a bright background or blinking.
                    // Attribute 0x9E has foreground 14; with ice_colours its background is 1 | 8 =
                    // 9, without them it is 1 and the text blinks.
                    const int background = ((attribute >> 4) & 7) | (high_bit && grid.ice_colours ? 8 : 0);
                    // Starting from a reset drops a blink left by the cell before, which is why
                    // both colours are written again at every change.
                    out += "\x1b[0";
                    if (high_bit && !grid.ice_colours) out += ";5";
                    append_colour(out, 38, attribute & 0x0F);
                    append_colour(out, 48, background);
                    out += 'm';
                }
                shown = attribute;
            }
            // Byte 0 has no glyph of its own; the card shows it blank.
            append_utf8(out, cell.written && cell.character != 0 ? cp437_to_unicode[cell.character] : U' ');
        }
        // Resetting before the line feed keeps the last background from spilling into the next
        // terminal line.
        out += "\x1b[0m\n";
    }
    return out;
}

}  // namespace prism::art

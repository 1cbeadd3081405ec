/*
 * Walks the first rows of the model's character and attribute pairs and writes each row as
 * coloured glyphs. A row starts with no pen known and ends in a reset, so each line stands alone
 * and no colour spills into the line end.
 */
#include "console/terminal/screen_dump.hpp"

#include "console/terminal/terminal_colour.hpp"
#include "console/terminal/terminal_glyphs.hpp"

namespace prism {

namespace {
// The 90s codes carry brightness, so both colours go through the three-bit table. Attribute 0x1E
// (14 on 1) gives "0;93;44" in the standard style.
std::string sgr_for(std::uint8_t attribute, terminal::SgrStyle style) {
    const int fg = attribute & 0x0F;
    const auto ansi = [](int colour) { return terminal::ansi_of_vga[static_cast<std::size_t>(colour & 7)]; };
    if (style == terminal::SgrStyle::ansi_bbs)
        return "\x1b[" +
               terminal::bbs_pen(static_cast<terminal::ColourCode>(terminal::ansi_index_of_colour(fg)),
                                 static_cast<terminal::ColourCode>(ansi(attribute >> 4))) +
               "m";
    return "\x1b[0;" + std::to_string((fg >= 8 ? 90 : 30) + ansi(fg)) + ";" + std::to_string(40 + ansi(attribute >> 4)) +
           "m";
}
}  // namespace

std::string screen_as_ansi(const Model& model, int rows, terminal::GlyphEncoding encoding, terminal::SgrStyle style,
                           std::string_view line_end) {
    std::string out;
    for (int row = 0; row < rows && row < screen_rows; ++row) {
        const auto* cells = model.cells.data() + row * row_bytes;
        // Falls to -1 on an all-blank row, which then writes just the reset and line end.
        int last = screen_columns - 1;
        // A blank on black needs no writing at the end of a row.
        while (last >= 0 && (cells[last * 2] == ' ' || cells[last * 2] == 0) && (cells[last * 2 + 1] & 0x70) == 0) --last;
        // Matches no masked attribute, so the first cell written sets the pen.
        int attribute = -1;
        for (int column = 0; column <= last; ++column) {
            const std::uint8_t character = cells[column * 2];
            const std::uint8_t cell_attribute = cells[column * 2 + 1] & 0x7F;
            if (cell_attribute != attribute) {
                out += sgr_for(cell_attribute, style);
                attribute = cell_attribute;
            }
            out += terminal::glyph_bytes(encoding, character);
        }
        out += "\x1b[0m";
        out += line_end;
    }
    return out;
}

}  // namespace prism

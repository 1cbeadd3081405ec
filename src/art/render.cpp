// A grid as the data file's 160-byte screen rows, and as ANSI text with
// 24-bit colours for looking at art in a terminal.
#include "art/artsource.hpp"
#include "console/cp437.hpp"

namespace prism::art {
namespace {

// A text colour as 24-bit RGB: the card's standard palette, six DAC bits
// widened to eight.
void append_colour(std::string& out, int selector, int colour) {
    const DacEntry entry = colour_at_level(colour, palette_levels);
    // The text starts with a semicolon, so the caller must already have opened an escape sequence
    // with a parameter in it, and must close it with "m". Selector 38 sets the foreground and 48
    // the background.
    out += ';' + std::to_string(selector) + ";2;" + std::to_string(widen_dac_level(entry.red)) + ';' +
           std::to_string(widen_dac_level(entry.green)) + ';' + std::to_string(widen_dac_level(entry.blue));
}

}  // namespace

// Gives one full 80-column row per grid row. Cells the grid leaves unwritten, and columns outside
// the image, stay black spaces.
std::vector<ScreenRow> to_screen_rows(const ArtGrid& grid) {
    std::vector<ScreenRow> rows(static_cast<std::size_t>(grid.height()));
    for (int r = 0; r < grid.height(); ++r) {
        ScreenRow& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < screen_columns; ++c) {
            row[cell_offset(0, c)] = ' ';
            row[cell_offset(0, c) + 1] = 0;
        }
        for (int c = 0; c < grid.width; ++c) {
            const ArtCell& cell = grid.cell(r, c);
            // at_column counts from 1, screen columns from 0: an image at column 5 puts its first
            // cell in column 4. Cells past the right edge are dropped without an error.
            const int column = grid.at_column - 1 + c;
            if (!cell.written || column >= screen_columns) continue;
            row[cell_offset(0, column)] = cell.character;
            row[cell_offset(0, column) + 1] = cell.attribute;
        }
    }
    return rows;
}

std::string to_ansi(const ArtGrid& grid) {
    std::string out;
    for (int r = 0; r < grid.height(); ++r) {
        // Starts afresh on each row because the reset that ends a row also clears the terminal's
        // colours.
        int shown = -1;  // attribute of the last cell written out; -1: plain
        int end = grid.width;
        while (end > 0 && !grid.cell(r, end - 1).written) --end;
        out.append(static_cast<std::size_t>(grid.at_column - 1), ' ');
        for (int c = 0; c < end; ++c) {
            const ArtCell& cell = grid.cell(r, c);
            // An unwritten cell inside a row becomes a space in the terminal's own colours, not a
            // black one.
            const int attribute = cell.written ? cell.attribute : -1;
            if (attribute != shown) {
                if (attribute < 0) {
                    out += "\x1b[0m";
                } else {
                    const bool high_bit = (attribute & blink_bit) != 0;
                    // The top attribute bit is either a brighter background or blink. Attribute
                    // 0x9F gives background 9 with iCE colours, otherwise background 1 and the
                    // blink code.
                    const int background = ((attribute >> 4) & 7) | (high_bit && grid.ice_colours ? 8 : 0);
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
        out += "\x1b[0m\n";
    }
    return out;
}

namespace {

// ANSI numbers its colours with the red and blue bits swapped: text colour 1 (blue) becomes 4,
// written as 34 or 44.
constexpr int ansi_of_text_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_field(std::string& out, const std::string& text, std::size_t size) {
    std::string field = text.substr(0, size);
    field.resize(size, ' ');
    out += field;
}

// Low byte first: 80 in two bytes is 0x50, 0x00.
void append_number(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A reader of the file would act on these bytes (tab, line feed, carriage return, end of file,
// escape) instead of drawing them. to_ans_file puts a space in their place, so the later cells
// keep their columns.
bool kept_by_the_format(std::uint8_t character) {
    return character == 0x09 || character == 0x0A || character == 0x0D || character == 0x1A || character == 0x1B;
}

}  // namespace

// Writes the art, an end-of-file byte and a 128-byte SAUCE record. Only title, author, group and
// date come from `record`; sizes and flags are taken from the grid. The image's place on the
// screen is not kept.
std::string to_ans_file(const ArtGrid& grid, const Sauce& record) {
    std::string art;
    // No attribute equals -1, so the first cell always sets its colours. Unlike in to_ansi, the
    // pen carries over from row to row.
    int pen = -1;
    for (int r = 0; r < grid.height(); ++r) {
        for (int c = 0; c < grid.width; ++c) {
            const ArtCell& cell = grid.cell(r, c);
            const std::uint8_t attribute = cell.written ? cell.attribute : 0;
            if (attribute != pen) {
                // The leading 0 clears bold and blink left by the cell before. Attribute 0x1E
                // gives "0;1;33;44".
                art += "\x1b[0;";
                if (attribute & 0x08) art += "1;";
                if (attribute & blink_bit) art += "5;";
                art += std::to_string(30 + ansi_of_text_colour[attribute & 7]) + ';' +
                       std::to_string(40 + ansi_of_text_colour[(attribute >> 4) & 7]) + 'm';
                pen = attribute;
            }
            const std::uint8_t character = cell.written ? cell.character : ' ';
            art += static_cast<char>(kept_by_the_format(character) ? ' ' : character);
        }
        // A full row has wrapped already; a CR LF after it would leave an empty row.
        if (grid.width < screen_columns) art += "\r\n";
    }
    art += "\x1b[0m";

    constexpr std::uint8_t character_data = 1, ansi_file = 1;
    std::string out = art;
    out += '\x1a';
    out += "SAUCE00";
    append_field(out, record.title, 35);
    append_field(out, record.author, 20);
    append_field(out, record.group, 20);
    append_field(out, record.date, 8);
    // The size counts the art alone, without the end-of-file byte.
    append_number(out, static_cast<std::uint32_t>(art.size()), 4);
    out += static_cast<char>(character_data);
    out += static_cast<char>(ansi_file);
    append_number(out, static_cast<std::uint32_t>(grid.width), 2);
    append_number(out, static_cast<std::uint32_t>(grid.height()), 2);
    append_number(out, 0, 4);     // tinfo3, tinfo4
    out += '\0';                 // no comment lines
    out += static_cast<char>(grid.ice_colours ? 1 : 0);
    // These 22 bytes bring the record from 106 to its fixed 128, which read_sauce relies on to
    // find its start.
    out += std::string(22, '\0');  // no font name
    return out;
}

}  // namespace prism::art

// TundraDraw (.tnd): a stream of characters with codes for the cursor's
// place and for 24-bit foreground and background colours. Each cell keeps
// the nearest text colours in its attribute and its exact colours beside.
#include <algorithm>

#include "art/ansi_stream.hpp"

namespace prism::art {
namespace {

constexpr std::size_t tundra_header = 9;  // 24, "TUNDRA24"
enum TundraCode : std::uint8_t { position = 1, foreground = 2, background = 4, both = 6 };

std::uint32_t u32_big_endian(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// `at` points at the first of four colour bytes. That byte is skipped, and the three components
// are taken from the ones after it.
Rgb rgb_at(std::span<const std::uint8_t> bytes, std::size_t at) { return {bytes[at + 1], bytes[at + 2], bytes[at + 3]}; }

bool is_code(std::uint8_t b) { return b == position || b == foreground || b == background || b == both; }

}  // namespace

TextArt read_tundra(std::span<const std::uint8_t> bytes, const ReadOptions&) {
    const auto sauce = sauce_facts(bytes);
    // A SAUCE record at the end is left out of the loop's range, so its bytes are never drawn as
    // characters.
    const auto file = sauce ? bytes.first(sauce->content_size) : bytes;
    TextArt art;
    art.format = ArtFormat::tundra;
    std::vector<std::string> notes;
    art.width = stream_width(sauce, file.size(), notes);
    // This assignment replaces the whole list, so it has to come before the notes that are pushed
    // onto art.notes below.
    art.notes = notes;
    if (sauce) take_sauce_flags(art, *sauce);
    // The colours are the file's own: a bright background never blinks.
    art.ice_colours = true;
    if (file.size() < tundra_header) {
        art.notes.push_back("the TundraDraw header is cut short");
        return art;
    }
    const std::size_t width = static_cast<std::size_t>(art.width);
    // A position code can name a row as high as 4294967295. The cell budget is therefore turned
    // into a row limit that holds the resize below in check; one row is left even if the budget is
    // smaller than a row.
    const std::size_t max_rows = std::max<std::size_t>(1, stream_cell_budget(file.size(), art.width) / width);
    TrueColourNumbers numbers;
    TrueColours pen{};  // black on black until the file says otherwise
    std::size_t row = 0, column = 0;
    bool cut = false;
    std::size_t at = tundra_header;
    while (at < file.size()) {
        // The wrap waits until the next code is read. It also brings in a column set too far
        // right: at width 80, a position of row 3, column 95 becomes row 4, column 0.
        if (column >= width) {
            column = 0;
            ++row;
        }
        std::uint8_t character = file[at];
        // Counts the bytes after the code byte. A code whose operands are cut short ends the loop,
        // and what was drawn so far is kept.
        const std::size_t left = file.size() - at - 1;
        if (character == position) {
            if (left < 8) break;
            row = u32_big_endian(file, at + 1);
            column = u32_big_endian(file, at + 5);
            at += 9;
            continue;
        }
        if (character == foreground || character == background) {
            if (left < 5) break;
            (character == foreground ? pen.foreground : pen.background) = rgb_at(file, at + 2);
            // The character sits between the code and its four colour bytes, six bytes in all.
            character = file[at + 1];
            at += 6;
        } else if (character == both) {
            if (left < 9) break;
            pen.foreground = rgb_at(file, at + 2);
            pen.background = rgb_at(file, at + 6);
            character = file[at + 1];
            at += 10;
        } else {
            ++at;
        }
        // A colour code followed by a code byte draws nothing.
        if (is_code(character)) continue;
        if (row >= max_rows || column >= width) {
            // The column still moves on for a character that is not stored, so later text wraps as
            // if it had been drawn.
            cut = cut || row >= max_rows;
            ++column;
            continue;
        }
        const std::size_t cells = (row + 1) * width;
        // Rows are added only when a character lands on or below them, so a position code alone
        // allocates nothing. Skipped cells become spaces with attribute 0.
        if (art.cells.size() < cells * 2) {
            std::size_t old = art.cells.size();
            art.cells.resize(cells * 2);
            for (; old < art.cells.size(); old += 2) art.cells[old] = ' ';
            art.true_colour_of_cell.resize(cells, 0);
        }
        const std::size_t cell = row * width + column;
        const int fg = nearest_text_colour(pen.foreground), bg = nearest_text_colour(pen.background);
        art.cells[2 * cell] = character;
        // The background has three bits of its own and borrows blink_bit for the fourth:
        // background 9 is stored as 1 in bits 4 to 6 plus blink_bit.
        art.cells[2 * cell + 1] = static_cast<std::uint8_t>(fg | ((bg & 7) << 4) | (bg >= 8 ? blink_bit : 0));
        art.true_colour_of_cell[cell] = numbers.number_of(art, pen);
        ++column;
    }
    if (cut) art.notes.push_back("the art goes on below row " + std::to_string(max_rows) + ": it is cut there");
    art.cells.shrink_to_fit();
    art.true_colour_of_cell.shrink_to_fit();
    return art;
}

}  // namespace prism::art

// Crunching a grid into the program's screen-image stream, and reading a
// stream back into a grid.
//
// The stream has colour codes, line breaks (back to the image's left edge one
// row down), runs of spaces and of one character, and literal characters
// (console/vga/image_stream.hpp). It has no way to move the cursor over a
// cell, which is why a row must be written from the image's left edge on.
#include <algorithm>
#include <stdexcept>

#include "art/artsource.hpp"
#include "console/vga/image_stream.hpp"
#include "screen/image.hpp"

namespace prism::art {
namespace {

using namespace image_stream;

constexpr std::uint8_t space = 0x20;

class StreamWriter {
public:
    void set_attribute(std::uint8_t wanted) {
        const std::uint8_t changed = wanted ^ attribute_;
        if (changed & foreground_bits) out_.push_back(wanted & foreground_bits);
        if (changed & background_bits) out_.push_back(static_cast<std::uint8_t>(first_background_code + ((wanted & background_bits) >> background_shift)));
        if (changed & blink_bit) out_.push_back(blink_toggle_code);
        attribute_ = wanted;
    }

    // Writes a stretch of cells that the cursor passes in one go. Equal
    // neighbours form a group; the cheapest form of each group is
    // independent of the rest, since the colours cost the same either way.
    void cells(const std::vector<ArtCell>& stretch) {
        std::size_t at = 0;
        while (at < stretch.size()) {
            std::size_t end = at + 1;
            while (end < stretch.size() && stretch[end] == stretch[at]) ++end;
            set_attribute(stretch[at].attribute);
            group(stretch[at].character, static_cast<int>(end - at));
            at = end;
        }
    }

    void line_break() { out_.push_back(line_break_code); }

    std::vector<std::uint8_t> take() { return std::move(out_); }

private:
    // The cheapest form of `length` equal cells (their colour already set):
    // a space alone as a literal, more as a 2-byte run; other characters as
    // literals up to three (a run costs three), more as 3-byte runs. Codes
    // below 0x20 can only be written inside a run.
    void group(std::uint8_t character, int length) {
        while (length > 0) {
            const int part = std::min(length, longest_run);
            length -= part;
            if (character == space && part >= 2) {
                out_.push_back(space_run_code);
                out_.push_back(static_cast<std::uint8_t>(part - 1));
            } else if (character >= first_character && part <= 3) {
                out_.insert(out_.end(), static_cast<std::size_t>(part), character);
            } else {
                out_.push_back(character_run_code);
                out_.push_back(static_cast<std::uint8_t>(part - 1));
                out_.push_back(character);
            }
        }
    }

    std::vector<std::uint8_t> out_;
    std::uint8_t attribute_ = 0;  // the decoder starts at 0
};

// Written cells of each row (a prefix of the row, once checked).
std::vector<int> written_lengths(const ArtGrid& grid) {
    std::vector<int> lengths(static_cast<std::size_t>(grid.height()), 0);
    for (int r = 0; r < grid.height(); ++r)
        for (int c = 0; c < grid.width; ++c)
            if (grid.cell(r, c).written) lengths[static_cast<std::size_t>(r)] = c + 1;
    return lengths;
}

void put_u16(std::vector<std::uint8_t>& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

void check_on_screen(const ArtGrid& grid) {
    const std::string place = " (the image is at " + std::to_string(grid.at_row) + " " + std::to_string(grid.at_column) + ")";
    const auto lengths = written_lengths(grid);
    for (int r = 0; r < grid.height(); ++r) {
        const int length = lengths[static_cast<std::size_t>(r)];
        if (length == 0) continue;
        const RowOrigin& origin = grid.origins[static_cast<std::size_t>(r)];
        const int screen_row = grid.at_row + r;
        if (screen_row > screen_rows)
            throw ArtError(origin.file(), origin.line, 0, "the image runs below row 25: this row lands on row " + std::to_string(screen_row) + place);
        const int last_column = grid.at_column + length - 1;
        if (last_column > screen_columns)
            throw ArtError(origin.file(), origin.line, origin.first_column + length - 1,
                           "the image runs past column 80: this cell lands on row " + std::to_string(screen_row) + ", column " +
                               std::to_string(last_column) + place);
    }
}

std::vector<ArtError> crunch_faults(const ArtGrid& grid) {
    std::vector<ArtError> faults;
    try {
        check_on_screen(grid);
    } catch (const ArtError& e) {
        faults.push_back(e);
    }
    const auto lengths = written_lengths(grid);
    for (int r = 0; r < grid.height(); ++r) {
        for (int c = 0; c < lengths[static_cast<std::size_t>(r)]; ++c) {
            if (grid.cell(r, c).written) continue;
            const RowOrigin& origin = grid.origins[static_cast<std::size_t>(r)];
            std::string message = "cell not written inside a row (screen row " + std::to_string(grid.at_row + r) + ", column " +
                                  std::to_string(grid.at_column + c) +
                                  "); the stream cannot skip cells, so every row is written from the image's left edge on";
            if (origin.file() != grid.source) message += " (cropped into " + grid.source + ")";
            faults.emplace_back(origin.file(), origin.line, origin.first_column + c, message);
        }
    }
    return faults;
}

void check_crunchable(const ArtGrid& grid) {
    const auto faults = crunch_faults(grid);
    if (!faults.empty()) throw faults.front();
}

std::vector<std::uint8_t> crunch(const ArtGrid& grid) {
    check_crunchable(grid);
    const auto lengths = written_lengths(grid);
    int last_row = grid.height() - 1;
    while (last_row >= 0 && lengths[static_cast<std::size_t>(last_row)] == 0) --last_row;

    // An image at the left edge may let the cursor run on from a full row
    // into the next one instead of breaking the line; the line start then
    // stays behind for good, so only the rows after the last one that is not
    // full can flow together, up to the end of the image.
    int flow_from = last_row;
    if (grid.at_column == 1)
        while (flow_from > 0 && lengths[static_cast<std::size_t>(flow_from - 1)] == screen_columns) --flow_from;

    StreamWriter writer;
    auto row_cells = [&](int r, std::vector<ArtCell>& stretch) {
        for (int c = 0; c < lengths[static_cast<std::size_t>(r)]; ++c) stretch.push_back(grid.cell(r, c));
    };
    for (int r = 0; r < flow_from; ++r) {
        std::vector<ArtCell> stretch;
        row_cells(r, stretch);
        writer.cells(stretch);
        writer.line_break();
    }
    std::vector<ArtCell> stretch;
    for (int r = std::max(flow_from, 0); r <= last_row; ++r) row_cells(r, stretch);
    writer.cells(stretch);
    writer.line_break();  // every stream ends with one

    const std::vector<std::uint8_t> stream = writer.take();
    if (stream.size() > 0xFFFF) throw ArtError(grid.source, 0, 0, "the crunched stream is longer than 65535 bytes");
    std::vector<std::uint8_t> image;
    put_u16(image, screen_columns);
    put_u16(image, screen_rows);
    put_u16(image, stream.size());
    image.insert(image.end(), stream.begin(), stream.end());

    // The stream must draw exactly the grid; anything else is a fault here.
    const ArtGrid drawn = decode_image(image, grid.source);
    for (int r = 0; r < screen_rows; ++r)
        for (int c = 0; c < screen_columns; ++c) {
            const ArtCell expected = r < grid.height() && c < grid.width ? grid.cell(r, c) : ArtCell{};
            const ArtCell& got = drawn.cell(r, c);
            if (got.written != expected.written || (expected.written && !(got == expected)))
                throw std::logic_error("prism-crunch: the stream for " + grid.source + " does not draw its cells back");
        }
    return image;
}

ArtGrid decode_image(std::span<const std::uint8_t> image, const std::string& file) {
    if (image.size() < header_bytes) throw ArtError(file, 0, 0, "too short for an image header");
    const int width = image[0] | (image[1] << 8);
    const int height = image[2] | (image[3] << 8);
    const std::size_t length = static_cast<std::size_t>(image[4] | (image[5] << 8));
    if (width != screen_columns || height != screen_rows)
        throw ArtError(file, 0, 0, "the header says " + std::to_string(width) + "x" + std::to_string(height) + ", not 80x25");
    if (length > image.size() - header_bytes)
        throw ArtError(file, 0, 0,
                       "the header says " + std::to_string(length) + " stream bytes but the file holds " +
                           std::to_string(image.size() - header_bytes));

    ArtGrid grid;
    grid.source = file;
    grid.name = std::filesystem::path(file).stem().string();
    grid.is_screen = true;
    grid.width = screen_columns;
    grid.ensure_rows(screen_rows, RowOrigin{file, 0, 1});

    // The program's own decoder, run twice on screens of opposite fills: a
    // cell the stream writes comes out the same on both.
    ScreenBuffer on_zeros{}, on_ones{};
    on_ones.fill(0xFF);
    const ScreenImage stream{image.data() + header_bytes};
    prism::decode_image(stream, 0, on_zeros);
    prism::decode_image(stream, 0, on_ones);
    for (std::size_t cell = 0; cell < grid.cells.size(); ++cell) {
        const std::size_t at = cell * cell_bytes;
        if (on_zeros[at] == on_ones[at] && on_zeros[at + 1] == on_ones[at + 1]) grid.cells[cell] = {on_zeros[at], on_zeros[at + 1], true};
    }
    return grid;
}

}  // namespace prism::art

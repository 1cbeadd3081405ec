// Crunching a grid into the program's screen-image stream, and reading a
// stream back into a grid.
//
// The stream has colour codes (foreground 0x00-0x0F, background 0x10-0x17,
// blink toggle 0x1B), a line break (0x18: back to the image's left edge one
// row down), runs of spaces (0x19 n) and of one character (0x1A n ch), and
// literal characters 0x20-0xFF. It has no way to move the cursor over a cell,
// which is why a row must be written from the image's left edge on.
#include <algorithm>
#include <stdexcept>

#include "artsource/artsource.hpp"

namespace prism::art {
namespace {

constexpr std::uint8_t first_background_code = 0x10;
constexpr std::uint8_t line_break_code = 0x18;
constexpr std::uint8_t space_run_code = 0x19;
constexpr std::uint8_t character_run_code = 0x1A;
constexpr std::uint8_t blink_toggle_code = 0x1B;
constexpr std::uint8_t first_literal = 0x20;
constexpr std::uint8_t space = 0x20;
constexpr std::uint8_t foreground_bits = 0x0F;
constexpr std::uint8_t background_bits = 0x70;
constexpr int longest_run = 256;  // a run's count byte holds length - 1
constexpr int image_width = 80, image_height = 25;
constexpr int screen_bytes = screen_rows * row_bytes;

class StreamWriter {
public:
    void set_attribute(std::uint8_t wanted) {
        const std::uint8_t changed = wanted ^ attribute_;
        if (changed & foreground_bits) out_.push_back(wanted & foreground_bits);
        if (changed & background_bits) out_.push_back(static_cast<std::uint8_t>(first_background_code + ((wanted & background_bits) >> 4)));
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
            } else if (character >= first_literal && part <= 3) {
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
            throw ArtError(origin.file, origin.line, 0, "the image runs below row 25: this row lands on row " + std::to_string(screen_row) + place);
        const int last_column = grid.at_column + length - 1;
        if (last_column > screen_columns)
            throw ArtError(origin.file, origin.line, origin.first_column + length - 1,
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
            if (origin.file != grid.source) message += " (cropped into " + grid.source + ")";
            faults.emplace_back(origin.file, origin.line, origin.first_column + c, message);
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
    put_u16(image, image_width);
    put_u16(image, image_height);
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
    if (image.size() < image_header_bytes) throw ArtError(file, 0, 0, "too short for an image header");
    const int width = image[0] | (image[1] << 8);
    const int height = image[2] | (image[3] << 8);
    const std::size_t length = static_cast<std::size_t>(image[4] | (image[5] << 8));
    if (width != image_width || height != image_height)
        throw ArtError(file, 0, 0, "the header says " + std::to_string(width) + "x" + std::to_string(height) + ", not 80x25");
    if (length > image.size() - image_header_bytes)
        throw ArtError(file, 0, 0,
                       "the header says " + std::to_string(length) + " stream bytes but the file holds " +
                           std::to_string(image.size() - image_header_bytes));

    ArtGrid grid;
    grid.source = file;
    grid.name = std::filesystem::path(file).stem().string();
    grid.is_screen = true;
    grid.width = screen_columns;
    grid.ensure_rows(screen_rows, RowOrigin{file, 0, 1});

    // The same reading as the program's draw_image, kept here so that the
    // tools need none of the program's console.
    const std::uint8_t* code = image.data() + image_header_bytes;
    std::uint8_t attribute = 0;
    long line_start = 0, cursor = 0;
    auto write = [&](std::uint8_t character) {
        if (cursor >= 0 && cursor <= screen_bytes - 2) grid.cells[static_cast<std::size_t>(cursor / 2)] = {character, attribute, true};
        cursor += 2;
    };
    std::size_t at = 0;
    while (at < length) {
        const std::uint8_t c = code[at++];
        if (c >= first_literal) {
            write(c);
        } else if (c < first_background_code) {
            attribute = static_cast<std::uint8_t>((attribute & ~foreground_bits) | c);
        } else if (c < line_break_code) {
            attribute = static_cast<std::uint8_t>((attribute & ~background_bits) | ((c - first_background_code) << 4));
        } else if (c == line_break_code) {
            line_start += row_bytes;
            cursor = line_start;
        } else if (c == space_run_code) {
            if (length - at < 1) break;
            for (int n = code[at++] + 1; n > 0; --n) write(space);
        } else if (c == character_run_code) {
            if (length - at < 2) break;
            const int n = code[at] + 1;
            const std::uint8_t character = code[at + 1];
            at += 2;
            for (int i = 0; i < n; ++i) write(character);
        } else if (c == blink_toggle_code) {
            attribute ^= blink_bit;
        }
    }
    return grid;
}

}  // namespace prism::art

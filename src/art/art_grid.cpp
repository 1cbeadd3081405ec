// The grid's own helpers, the error type and loading a file by its extension.
#include <algorithm>

#include "art/artsource.hpp"
#include "art/text_art.hpp"
#include "console/safe_files.hpp"

namespace prism::art {

namespace {

// Gives "FILE", "FILE:12" or "FILE:12:5". A column without a line is left out.
std::string where(const std::string& file, int line, int column) {
    std::string text = file;
    if (line > 0) {
        text += ':' + std::to_string(line);
        if (column > 0) text += ':' + std::to_string(column);
    }
    return text;
}

// Changes A to Z only, whatever the locale; other bytes pass as they are.
std::string lower_case(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// The base class is built first, so file and message are still whole when what() is put together
// and are moved into the members only afterwards.
ArtError::ArtError(std::string file, int line, int column, std::string message)
    : std::runtime_error(where(file, line, column) + ": " + message),
      file_(std::move(file)),
      line_(line),
      column_(column),
      message_(std::move(message)) {}

// Makes the one shared copy of the name; copies of this origin then share it.
RowOrigin::RowOrigin(std::string file, int line_number, int column)
    : file_name(std::make_shared<const std::string>(std::move(file))), line(line_number), first_column(column) {}
RowOrigin::RowOrigin(std::shared_ptr<const std::string> file, int line_number, int column)
    : file_name(std::move(file)), line(line_number), first_column(column) {}
const std::string& RowOrigin::file() const {
    // A static string, so that the reference stays valid when the row has no file name.
    static const std::string none;
    return file_name ? *file_name : none;
}

// Only ever grows. The grid's width must be set before the call, since both height() and the new
// size depend on it.
void ArtGrid::ensure_rows(int rows, const RowOrigin& origin) {
    if (rows <= height()) return;
    const int old_rows = height();
    cells.resize(static_cast<std::size_t>(rows * width));
    // One origin for each new row keeps origins in step with the rows; all of them get the same
    // line and column.
    for (int r = old_rows; r < rows; ++r) origins.push_back(origin);
}

int cells_needing_ice(const ArtGrid& grid) {
    if (!grid.ice_colours) return 0;
    return static_cast<int>(std::count_if(grid.cells.begin(), grid.cells.end(),
                                          [](const ArtCell& cell) { return cell.written && (cell.attribute & blink_bit); }));
}

// The count is worded for one or more, as in "1 cell" and "3 cells".
std::string ice_warning(const ArtGrid& grid, std::string_view where) {
    const int cells = cells_needing_ice(grid);
    if (cells == 0) return {};
    return grid.source + ": iCE colours cannot travel into " + std::string(where) + ": " + std::to_string(cells) +
           (cells == 1 ? " cell" : " cells") + " with a bright background will blink on a dark one instead";
}

// The place counts from 1 and the offset from 0: row 2, column 5 gives 160 + 8 = 168.
int image_offset(const ArtGrid& grid) { return static_cast<int>(cell_offset(grid.at_row - 1, grid.at_column - 1)); }

std::string read_art_file(const std::filesystem::path& path) {
    try {
        return files::read_plain_file(path, art_file_limit);
    } catch (const files::InputRefused& refused) {
        // Turned into an ArtError so that callers handle one error type for bad art; the two zeros
        // leave line and column out of the message.
        throw ArtError(path.string(), 0, 0, refused.what());
    }
}

ArtGrid grid_of(const TextArt& art, const std::string& file) {
    if (art.width > screen_columns)
        throw ArtError(file, 0, 0, "the art is " + std::to_string(art.width) + " columns wide; this place takes at most 80");
    ArtGrid grid;
    grid.source = file;
    grid.name = std::filesystem::path(file).stem().string();
    grid.width = art.width;
    grid.ice_colours = art.ice_colours;
    grid.ensure_rows(art.height(), RowOrigin{file, 0, 1});
    // Every cell is marked as written, blanks included, so the piece covers what the screen held
    // before.
    for (int r = 0; r < art.height(); ++r)
        for (int c = 0; c < art.width; ++c) grid.cell(r, c) = ArtCell{art.character(r, c), art.attribute(r, c), true};
    return grid;
}

ArtGrid load_art(const std::filesystem::path& path) {
    const std::string file = path.string();
    const std::string text = read_art_file(path);
    if (lower_case(path.extension().string()) == ".scr") return parse_scr(text, path);
    // A view into text, not a copy, so text has to live until the reader returns.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    // Whatever the name, the bytes say what the file is.
    switch (detect_format(bytes, file)) {
    case ArtFormat::ansi: return import_ans(bytes, file);
    case ArtFormat::binary_text: return import_bin(bytes, file);
    default: return grid_of(read_text_art(bytes, ReadOptions{0, file}), file);
    }
}

}  // namespace prism::art

// The grid's own helpers, the error type and loading a file by its extension.
#include <algorithm>

#include "art/artsource.hpp"
#include "console/safe_files.hpp"

namespace prism::art {

namespace {

std::string where(const std::string& file, int line, int column) {
    std::string text = file;
    if (line > 0) {
        text += ':' + std::to_string(line);
        if (column > 0) text += ':' + std::to_string(column);
    }
    return text;
}

std::string lower_case(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

ArtError::ArtError(std::string file, int line, int column, std::string message)
    : std::runtime_error(where(file, line, column) + ": " + message),
      file_(std::move(file)),
      line_(line),
      column_(column),
      message_(std::move(message)) {}

void ArtGrid::ensure_rows(int rows, const RowOrigin& origin) {
    if (rows <= height()) return;
    const int old_rows = height();
    cells.resize(static_cast<std::size_t>(rows * width));
    for (int r = old_rows; r < rows; ++r) origins.push_back(origin);
}

int cells_needing_ice(const ArtGrid& grid) {
    if (!grid.ice_colours) return 0;
    return static_cast<int>(std::count_if(grid.cells.begin(), grid.cells.end(),
                                          [](const ArtCell& cell) { return cell.written && (cell.attribute & blink_bit); }));
}

std::string ice_warning(const ArtGrid& grid, std::string_view where) {
    const int cells = cells_needing_ice(grid);
    if (cells == 0) return {};
    return grid.source + ": iCE colours cannot travel into " + std::string(where) + ": " + std::to_string(cells) +
           (cells == 1 ? " cell" : " cells") + " with a bright background will blink on a dark one instead";
}

int image_offset(const ArtGrid& grid) { return (grid.at_row - 1) * row_bytes + (grid.at_column - 1) * 2; }

std::string read_art_file(const std::filesystem::path& path) {
    try {
        return files::read_plain_file(path, art_file_limit);
    } catch (const files::InputRefused& refused) {
        throw ArtError(path.string(), 0, 0, refused.what());
    }
}

ArtGrid load_art(const std::filesystem::path& path) {
    const std::string file = path.string();
    const std::string text = read_art_file(path);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());

    const std::string extension = lower_case(path.extension().string());
    if (extension == ".scr") {
        return parse_scr(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
    }
    if (extension == ".ans") return import_ans(bytes, file);
    if (extension == ".bin") return import_bin(bytes, file);
    throw ArtError(file, 0, 0, "unknown kind of art (expected .scr, .ans or .bin)");
}

}  // namespace prism::art

// Long art into blocks of screen rows.
#include "mkdat/art_block.hpp"

#include <algorithm>

#include "art/artsource.hpp"
#include "reading/data_file.hpp"

namespace prism::mkdat {

// Turns a piece of art into the bytes of its block. The lookup returns a path or nothing, and the
// layout step loads that path, flattens it to screen rows and joins them. A load error or a wrong
// row count returns early with one fault and no bytes, while the blink warning leaves the bytes in
// place.
std::optional<std::filesystem::path> find_art(const std::filesystem::path& name) {
    for (const char* extension : art_extensions) {
        auto path = name;
        // Appending keeps dots already in the name: "a.b" becomes "a.b.scr", where replacing the
        // extension would lose ".b".
        path += extension;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return std::nullopt;
}

LaidOut lay_out_art(const std::filesystem::path& file, std::int32_t length) {
    LaidOut out;
    art::ArtGrid grid;
    try {
        grid = art::load_art(file);
    } catch (const art::ArtError& e) {
        out.faults.push_back({e.file(), e.line(), e.column(), e.message()});
        return out;
    }
    const auto rows = art::to_screen_rows(grid);
    // For example, 4000 bytes at 160 a row expects 25 rows.
    const auto expected = static_cast<std::size_t>(length / screen_row_width);
    if (rows.size() != expected) {
        out.faults.push_back({file.string(), 0, 0,
                              std::to_string(rows.size()) + " rows of art; its block holds exactly " +
                                  std::to_string(expected)});
        return out;
    }
    // The data file keeps bare screen rows, shown with blink on.
    if (auto warning = art::ice_warning(grid, "prism.dat"); !warning.empty()) out.warnings.push_back(std::move(warning));
    out.bytes.reserve(static_cast<std::size_t>(length));
    for (const auto& row : rows) out.bytes.insert(out.bytes.end(), row.begin(), row.end());
    return out;
}

}  // namespace prism::mkdat

// Raw screens (.bin): character/attribute pairs, 160 bytes a row, every cell
// written; a SAUCE record may give another width and the iCE flag.
#include "art/artsource.hpp"

namespace prism::art {
namespace {

constexpr std::uint8_t sauce_binary_text = 5;

}  // namespace

ArtGrid import_bin(std::span<const std::uint8_t> bytes, const std::string& file) {
    const auto sauce = read_sauce(bytes);
    std::size_t size = sauce ? sauce->content_size : bytes.size();
    // Editors put an end-of-file byte (0x1A) before the record; pairs never
    // leave one byte over, so an odd byte at the end is that marker.
    if (size % 2 == 1) --size;

    int width = screen_columns;
    // BinaryText keeps half its width in the file type byte.
    if (sauce && sauce->data_type == sauce_binary_text && sauce->file_type > 0) width = sauce->file_type * 2;
    if (width > screen_columns)
        throw ArtError(file, 0, 0, "the art is " + std::to_string(width) + " columns wide (SAUCE); Prism shows at most 80");

    ArtGrid grid;
    grid.source = file;
    grid.name = std::filesystem::path(file).stem().string();
    grid.width = width;
    grid.ice_colours = sauce && sauce->ice_colours();
    const std::size_t cells = size / 2;
    const int rows = static_cast<int>((cells + static_cast<std::size_t>(width) - 1) / static_cast<std::size_t>(width));
    grid.ensure_rows(rows, RowOrigin{file, 0, 1});
    for (std::size_t i = 0; i < cells; ++i) grid.cells[i] = ArtCell{bytes[2 * i], bytes[2 * i + 1], true};
    return grid;
}

}  // namespace prism::art

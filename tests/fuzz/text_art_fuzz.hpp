// What every scene-format reader's fuzzer checks of the piece it read:
// whatever the bytes, the cells fill whole rows, every cell's exact colours
// are in the piece's table, and the cells stay within what the bytes allow.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>

#include "art/ansi_stream.hpp"
#include "art/text_art.hpp"

namespace prism::art {

template <typename Read>
int fuzz_text_art_reader(const std::uint8_t* data, std::size_t size, Read read) {
    const std::span<const std::uint8_t> bytes(data, size);
    const TextArt art = read(bytes);
    if (art.width < 1) std::abort();
    if (art.cells.size() % (2 * static_cast<std::size_t>(art.width)) != 0) std::abort();
    if (!art.true_colour_of_cell.empty() && art.true_colour_of_cell.size() != art.cells.size() / 2) std::abort();
    for (const std::uint16_t index : art.true_colour_of_cell)
        if (index > art.true_colours.size()) std::abort();
    if (art.font && art.font->rows.size() != static_cast<std::size_t>(art.font->height * art.font->glyphs)) std::abort();
    // Proportion: no reader draws more cells than a stream of these bytes may.
    if (art.cells.size() / 2 > 64 * stream_cell_budget(size, art.width) + 65536) std::abort();
    for (int row = 0; row < art.height(); row += 97)
        for (int column = 0; column < art.width; column += 13) (void)art.true_colours_of(row, column);
    return 0;
}

}  // namespace prism::art

// The issue's blocks, read from the tables the program itself is built with,
// so a file built from them always matches the program that reads it.
#include "mkdat/issue_layout.hpp"

#include <algorithm>

#include "gallery/art_ratings_table.hpp"
#include "intro/intro.hpp"
#include "reading/catalogue.hpp"
#include "reading/data_file.hpp"
#include "reading/notes_layout.hpp"

namespace prism::mkdat {

// Gathers the blocks from the program's tables into one list sorted by offset, and derives from
// each block its record width, its content path and its description. The layout check takes such a
// list and collects every fault instead of stopping at the first. It uses the same descriptions,
// so a fault names the content file and the byte range together.
int Block::record_width() const {
    switch (kind) {
    case BlockKind::text: return text_line_width;
    case BlockKind::notes: return note_line_width;
    case BlockKind::intro_art:
    case BlockKind::gallery_art: break;
    }
    // Both art kinds break out to here; a switch without a default lets a compiler warn about a
    // kind that is not handled.
    return screen_row_width;
}

std::vector<Block> issue_blocks() {
    std::vector<Block> blocks;
    blocks.push_back({BlockKind::intro_art, "intro", intro_art_offset, intro_art_rows * screen_row_width});
    for (const auto* text : all_texts())
        blocks.push_back({BlockKind::text, std::string(text->source), text->offset, text->length});
    blocks.push_back({BlockKind::notes, "notes", notes_offset, notes_line_count * note_line_width});
    for (const auto& piece : built_in_pieces)
        blocks.push_back({BlockKind::gallery_art, std::string(piece.source), piece.start, piece.length});
    // The builder looks only at the first block to decide whether the signature fits, so the order
    // matters. Blocks with equal offsets keep the order they were added in.
    std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.offset < b.offset; });
    return blocks;
}

std::filesystem::path content_path(const Block& block) {
    switch (block.kind) {
    case BlockKind::intro_art: return block.source;
    case BlockKind::gallery_art: return std::filesystem::path("gallery") / block.source;
    case BlockKind::text:
    case BlockKind::notes: break;
    }
    return std::filesystem::path("texts") / (block.source + ".txt");
}

std::string describe(const Block& block) {
    std::string name = content_path(block).generic_string();
    if (block.is_art()) name += ".(scr|ans|bin)";
    // The range is inclusive, hence the minus one: offset 52425 with length 3320 ends at 55745 and
    // prints as 52425-55744.
    return name + " (bytes " + std::to_string(block.offset) + "-" + std::to_string(block.end() - 1) + ")";
}

std::vector<Fault> check_layout(std::span<const Block> blocks, std::int32_t file_size) {
    std::vector<Fault> faults;
    // With no file name and no line, the fault's text is the message alone.
    auto fault = [&](std::string message) { faults.push_back({{}, 0, 0, std::move(message)}); };
    for (const auto& block : blocks) {
        if (block.offset < 0 || block.length <= 0) {
            fault(describe(block) + " has no room: offset " + std::to_string(block.offset) + ", length " +
                  std::to_string(block.length));
            // The size checks below would say nothing useful about a block without room.
            continue;
        }
        if (block.is_art() && block.length % screen_row_width != 0)
            fault(describe(block) + " is not whole screen rows: " + std::to_string(block.length) +
                  " bytes is not a multiple of " + std::to_string(screen_row_width));
        // The end is one past the last byte, so a block that ends exactly at the file size fits.
        if (block.end() > file_size)
            fault(describe(block) + " runs past the end of prism.dat (" + std::to_string(file_size) + " bytes)");
    }
    // Every pair, not only neighbours: one long block can cover several.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t j = i + 1; j < blocks.size(); ++j) {
            const auto& a = blocks[i];
            const auto& b = blocks[j];
            // Ranges are half open: bytes 0 to 160 and 160 to 320 touch but do not overlap, since
            // 160 < 160 is false. Blocks without length were reported above and share no byte.
            if (a.length > 0 && b.length > 0 && a.offset < b.end() && b.offset < a.end())
                fault(describe(a) + " and " + describe(b) + " overlap");
        }
    return faults;
}

}  // namespace prism::mkdat

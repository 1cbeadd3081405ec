// The blocks of prism.dat as the program's own tables place them (the
// catalogue, the ratings table, the intro and the notes), and the check that
// they fit the file and each other.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "mkdat/fault.hpp"

namespace prism::mkdat {

enum class BlockKind { intro_art, text, notes, gallery_art };

struct Block {
    BlockKind kind = BlockKind::text;
    std::string source;       // the content name: "articles-5", "notes", "intro", "piece01"
    std::int32_t offset = 0;  // from 0, in prism.dat
    std::int32_t length = 0;  // bytes

    std::int32_t end() const { return offset + length; }
    int record_width() const;  // 80 for a text, 50 for the notes, 160 for art
    bool is_art() const { return kind == BlockKind::intro_art || kind == BlockKind::gallery_art; }
};

// Every block of the issue, in file order.
std::vector<Block> issue_blocks();

// Where in the content folder a block comes from: "texts/articles-5.txt";
// for art the name without its extension ("gallery/piece01").
std::filesystem::path content_path(const Block& block);
// "texts/articles-5.txt (bytes 52425-55744)", for messages.
std::string describe(const Block& block);

// Every way the blocks do not fit: an empty or negative block, art that is
// not whole screen rows, a block past the end of a `file_size`-byte file,
// and every pair of blocks that share a byte.
std::vector<Fault> check_layout(std::span<const Block> blocks, std::int32_t file_size);

}  // namespace prism::mkdat

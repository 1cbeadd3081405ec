// A piece of long art (the intro, a gallery piece) as its block's bytes:
// one 160-byte screen row a row, loaded through the art library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "mkdat/laid_out.hpp"

namespace prism::mkdat {

// The art formats in the order they are looked for.
inline constexpr const char* art_extensions[] = {".scr", ".ans", ".bin"};

// The first of NAME.scr, NAME.ans and NAME.bin that exists.
std::optional<std::filesystem::path> find_art(const std::filesystem::path& name);

// Faults: whatever the art library finds wrong with the file, and a row
// count that is not exactly the block's (art is never cut or padded: a
// piece's length is in the ratings table and the viewer scrolls it all).
LaidOut lay_out_art(const std::filesystem::path& file, std::int32_t length);

}  // namespace prism::mkdat

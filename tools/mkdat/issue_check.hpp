// Reads an existing prism.dat against the program's tables and says, block
// by block, whether its content is there.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "mkdat/issue_layout.hpp"

namespace prism::mkdat {

enum class BlockState {
    present,  // bytes that are neither all zero nor the empty-block notice
    empty,    // the empty-block notice
    zeros,    // nothing but zero bytes: never written
    cut,      // the file ends inside the block
    missing,  // the file ends before the block
};

std::string_view state_name(BlockState state);
// Cut and missing blocks leave the magazine reading zero bytes.
inline bool is_broken(BlockState state) { return state == BlockState::cut || state == BlockState::missing; }

struct BlockCheck {
    Block block;
    BlockState state;
};

std::vector<BlockCheck> check_issue(std::span<const std::uint8_t> file);

}  // namespace prism::mkdat

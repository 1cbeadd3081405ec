// The check of a built prism.dat, one block at a time.
#include "mkdat/issue_check.hpp"

#include <algorithm>

#include "mkdat/empty_block.hpp"

namespace prism::mkdat {

// Sorts every block of a built file into one state by comparing the file's size with the block's
// bounds, then the block's bytes with zeros and with a freshly made notice. The states come back
// in file order, each with its block, and have fixed names for the report.
std::string_view state_name(BlockState state) {
    switch (state) {
    case BlockState::present: return "present";
    case BlockState::empty: return "empty";
    case BlockState::zeros: return "zeros";
    case BlockState::cut: return "short";
    case BlockState::missing: return "missing";
    }
    return "?";
}

std::vector<BlockCheck> check_issue(std::span<const std::uint8_t> file) {
    std::vector<BlockCheck> checks;
    const auto size = static_cast<std::int64_t>(file.size());
    for (const auto& block : issue_blocks()) {
        BlockState state = BlockState::present;
        // With offset 4000 and length 160, a 4000-byte file misses the block, 4001 to 4159 bytes
        // cut it, and 4160 hold it whole, so the subspan below stays in range.
        if (size <= block.offset) {
            state = BlockState::missing;
        } else if (size < block.end()) {
            state = BlockState::cut;
        } else {
            const auto bytes = file.subspan(static_cast<std::size_t>(block.offset), static_cast<std::size_t>(block.length));
            const auto notice = empty_block(block);
            if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }))
                state = BlockState::zeros;
            else if (std::equal(bytes.begin(), bytes.end(), notice.begin(), notice.end()))
                state = BlockState::empty;
        }
        checks.push_back({block, state});
    }
    return checks;
}

}  // namespace prism::mkdat

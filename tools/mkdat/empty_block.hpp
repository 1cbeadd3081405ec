// What stands in a block whose content is not written yet: one centred line
// (for art, one row of text) saying so, the rest blank.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "mkdat/issue_layout.hpp"

namespace prism::mkdat {

inline constexpr std::string_view empty_notice = "[ this block of the issue is still empty ]";
inline constexpr std::uint8_t empty_notice_attribute = 0x07;  // light grey on black

std::vector<std::uint8_t> empty_block(const Block& block);

}  // namespace prism::mkdat

// The text reader: one text of prism.dat in the 18-row window, with its
// header, the percentage footer and the scroll keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace prism {

// The author that switches the reader to its self-description look: the
// second footer and no header values.
inline constexpr std::string_view self_description_author = "SCANVIEW";

// Shows the text of `length` bytes at `offset` (from 0) until Esc. Leaves the
// screen as it is: the caller brings its own screen back.
void read_text(std::string_view title, std::string_view author, std::int32_t offset, std::int32_t length);

}  // namespace prism

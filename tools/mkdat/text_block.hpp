// A text of the issue as its block's bytes: UTF-8 lines turned into code
// page 437, each padded with spaces to the line width and the block filled
// up with blank lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mkdat/laid_out.hpp"

namespace prism::mkdat {

// `file` names the text in faults. A block whose length is not whole lines
// ends in a shorter last line (Articles 5: 41 lines and 40 columns).
// Faults: malformed UTF-8, a tab (the texts are laid out by column, and a
// tab's width is the editor's guess, so spaces are asked for), a character
// with no code page 437 form, a line wider than its room in the block, and
// more lines than the block holds. Spaces at the end of a line take no room:
// nothing visible is cut.
LaidOut lay_out_text(std::string_view utf8, const std::string& file, int line_width, std::int32_t length);

}  // namespace prism::mkdat

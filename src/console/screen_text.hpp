// What the screen says, as UTF-8 text: for prism-shot --text, the page's
// window.prism.screen() and the tests that read a screen.
#pragma once

#include <string>

#include "console/vga/vga.hpp"

namespace prism {

// 25 lines of 80 characters, each ended by a newline; byte 0, which has no
// glyph, shows as a space, as on the card.
std::string screen_as_text(const ScreenBuffer& cells);

// The same with each line's trailing blanks cut, for text to read and diff.
std::string screen_as_trimmed_text(const ScreenBuffer& cells);

}  // namespace prism

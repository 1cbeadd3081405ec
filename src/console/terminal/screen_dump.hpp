// The text screen as plain ANSI text, for leaving the end credits on the
// terminal after the program has handed it back.
#pragma once

#include <string>

#include "console/platform.hpp"
#include "console/terminal/terminal_glyphs.hpp"
#include "console/terminal/terminal_output.hpp"

namespace prism {

// Rows 1..rows of the model as lines of SGR colours (16-colour) and glyphs
// (as the terminal backend draws them in `encoding`, bright colours in
// `style`), each ending in a reset and `line_end` (a raw connection has no
// terminal turning a newline into CR LF). Trailing blank cells of a row are
// left out.
std::string screen_as_ansi(const Model& model, int rows, terminal::GlyphEncoding encoding,
                           terminal::SgrStyle style = terminal::SgrStyle::standard, std::string_view line_end = "\n");

}  // namespace prism

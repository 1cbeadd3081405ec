// Asking the terminal for its 16 palette entries (OSC 4;n;?), so that palette
// mode can reprogram them and put exactly those colours back at the end.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "console/terminal/terminal_input.hpp"

namespace prism::terminal {

// Each entry's colour as the terminal wrote it ("rgb:ffff/0000/0000"), kept
// as text: handing it back unchanged restores it exactly.
using PaletteColours = std::array<std::string, palette_entries>;

// The 16 questions. The terminal backend asks for the device attributes
// after them, which every terminal answers: that answer after none for the
// palette means "no".
std::string palette_query();

// All 16 entries, when all have answered.
std::optional<PaletteColours> palette_of(const TerminalAnswers& answers);

// Puts the entries back.
std::string palette_restore(const PaletteColours& colours);

}  // namespace prism::terminal

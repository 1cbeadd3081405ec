// What the environment says about the terminal: whether it speaks UTF-8, and
// how many colours it takes when its palette cannot be reprogrammed.
#pragma once

#include <string>

#include "console/terminal/terminal_colour.hpp"

namespace prism::terminal {

struct Environment {
    std::string lc_all, lc_ctype, lang;  // the locale, strongest first
    std::string colorterm, term;

    static Environment of_process();
};

// The locale in force (the first of LC_ALL, LC_CTYPE, LANG that is set)
// names UTF-8; otherwise the terminal is taken to speak CP437.
bool locale_is_utf8(const Environment& environment);

// 24-bit when COLORTERM says truecolor or 24bit, else 256 when TERM has
// "256color", else 16. (Palette mode is decided by asking the terminal.)
ColourMode colour_mode_of(const Environment& environment);

}  // namespace prism::terminal

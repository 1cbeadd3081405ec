// Reading the locale and colour variables.
#include "console/terminal/terminal_capabilities.hpp"

#include <algorithm>
#include <cstdlib>

#include "console/printable_text.hpp"

namespace prism::terminal {

namespace {
// An unset variable reads the same as an empty one, as a std::string must not be built from null.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}
}  // namespace

Environment Environment::of_process() {
    // Positional, so the order must follow the members' declaration in Environment.
    return {variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG"), variable("COLORTERM"), variable("TERM")};
}

bool locale_is_utf8(const Environment& environment) {
    return locale_names_utf8(environment.lc_all, environment.lc_ctype, environment.lang);
}

// COLORTERM is tried before TERM: "TrueColor" with "xterm-256color" gives truecolor. Case is
// ignored for COLORTERM alone, and with neither matching the answer is 16 colours.
ColourMode colour_mode_of(const Environment& environment) {
    const auto colorterm = lower(environment.colorterm);
    if (colorterm == "truecolor" || colorterm == "24bit") return ColourMode::truecolor;
    if (environment.term.find("256color") != std::string::npos) return ColourMode::xterm256;
    return ColourMode::ansi16;
}

}  // namespace prism::terminal

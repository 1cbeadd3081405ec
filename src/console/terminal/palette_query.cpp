// The palette question. Queries end in ST, which terminals repeat in their
// answers; the key reader reads answers ending in BEL as well.
#include "console/terminal/palette_query.hpp"

#include <string_view>

namespace prism::terminal {

namespace {
constexpr std::string_view osc = "\x1b]";
constexpr std::string_view string_terminator = "\x1b\\";
}  // namespace

std::string palette_query() {
    std::string out;
    for (int entry = 0; entry < palette_entries; ++entry) {
        out += osc;
        out += "4;" + std::to_string(entry) + ";?";
        out += string_terminator;
    }
    return out;
}

std::optional<PaletteColours> palette_of(const TerminalAnswers& answers) {
    PaletteColours colours;
    for (int entry = 0; entry < palette_entries; ++entry) {
        const auto& colour = answers.palette[static_cast<std::size_t>(entry)];
        if (!colour) return std::nullopt;
        colours[static_cast<std::size_t>(entry)] = *colour;
    }
    return colours;
}

std::string palette_restore(const PaletteColours& colours) {
    std::string out;
    for (int entry = 0; entry < palette_entries; ++entry) {
        out += osc;
        out += "4;" + std::to_string(entry) + ';' + colours[static_cast<std::size_t>(entry)];
        out += string_terminator;
    }
    return out;
}

}  // namespace prism::terminal

// Prism: the issue as one full-screen program in the terminal, or, given
// art files, a full-screen viewer of them.
#include <iostream>
#include <memory>
#include <utility>

#include "applications/application_form.hpp"
#include "console/console.hpp"
#include "console/printable_text.hpp"
#include "console/terminal/screen_dump.hpp"
#include "console/terminal/terminal_capabilities.hpp"
#include "console/terminal/terminal_glyphs.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "shell/command_line.hpp"
#include "shell/run_program.hpp"

namespace {

using namespace prism;

terminal::ColourMode colour_mode_of(ColourChoice choice) {
    switch (choice) {
    case ColourChoice::palette: return terminal::ColourMode::palette;
    case ColourChoice::truecolor: return terminal::ColourMode::truecolor;
    case ColourChoice::xterm256: return terminal::ColourMode::xterm256;
    case ColourChoice::ansi16: break;
    }
    return terminal::ColourMode::ansi16;
}

TerminalSetup setup_of(const CommandLine& line) {
    TerminalSetup setup;
    if (line.colours) setup.colour_mode = colour_mode_of(*line.colours);
    if (line.cp437) {
        setup.utf8 = false;
        setup.cp437_terminal = true;
    }
    return setup;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (const auto status = read_command_line(Program::terminal, argc, argv, line)) return *status;

    std::unique_ptr<TerminalPlatform> terminal;
    auto glyphs = terminal::GlyphEncoding::utf8;
    ProgramEnd end;
    try {
        // Before the terminal is taken over, so a message reads plainly.
        WhatToShow what = what_to_show(line.files, ArtFileOptions{line.columns, line.baud});
        terminal = TerminalPlatform::open(setup_of(line));
        glyphs = terminal->glyph_encoding();
        end = run_program(*terminal, std::move(what));
    } catch (...) {
        end = failed_end();
    }
    terminal.reset();  // hands the terminal back as it was
    if (end.credits) std::cout << screen_as_ansi(model(), cursor_row() - 1, glyphs) << std::flush;
    if (!end.failure.empty()) std::cerr << "prism: " << printable_message(end.failure) << "\n";
    for (const auto& note : unfinished_application_notes()) std::cerr << "prism: " << printable_message(note) << "\n";
    return end.status;
}

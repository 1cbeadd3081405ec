// Prism: the issue as one full-screen program in the terminal, or, given
// art files, a full-screen viewer of them.
#include <iostream>
#include <memory>
#include <vector>

#include "applications/application_form.hpp"
#include "console/console.hpp"
#include "console/printable_text.hpp"
#include "console/terminal/screen_dump.hpp"
#include "console/terminal/terminal_capabilities.hpp"
#include "console/terminal/terminal_glyphs.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "shell/command_line.hpp"
#include "shell/data_file_lookup.hpp"
#include "shell/failure_report.hpp"
#include "shell/main_menu.hpp"
#include "viewer/art_file_viewer.hpp"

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
    int status = 0;
    std::string failure;
    bool leave_credits = false;
    auto glyphs = terminal::GlyphEncoding::utf8;
    try {
        // Before the terminal is taken over, so a message reads plainly.
        std::vector<ArtFile> files;
        for (const auto& name : line.files) files.push_back(load_art_file(name));
        if (files.empty()) open_data_file();
        terminal = TerminalPlatform::open(setup_of(line));
        attach_platform(*terminal);
        glyphs = terminal->glyph_encoding();
        if (files.empty())
            run_magazine();
        else
            view_art_files(files);
    } catch (const ProgramEnd& end) {
        status = end.status;
        leave_credits = true;
    } catch (const TerminalInterrupted& interrupted) {
        status = interrupted.status;  // an interrupt leaves no credits
    } catch (...) {
        const auto report = report_current_failure();
        failure = report.text;
        status = report.status;
    }
    terminal.reset();  // hands the terminal back as it was
    close_all_files();
    if (leave_credits) std::cout << screen_as_ansi(model(), cursor_row() - 1, glyphs) << std::flush;
    if (!failure.empty())
        std::cerr << "prism: " << printable_message(failure) << "\n";
    for (const auto& note : unfinished_application_notes()) std::cerr << "prism: " << printable_message(note) << "\n";
    return status;
}

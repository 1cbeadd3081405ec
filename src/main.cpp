// Prism: the issue as one full-screen program in the terminal.
#include <iostream>
#include <memory>

#include "console/console.hpp"
#include "console/terminal/terminal_capabilities.hpp"
#include "console/terminal/terminal_glyphs.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "console/terminal/screen_dump.hpp"
#include "shell/data_file_lookup.hpp"
#include "shell/failure_report.hpp"
#include "shell/main_menu.hpp"

int main() {
    using namespace prism;
    std::unique_ptr<TerminalPlatform> terminal;
    int status = 0;
    std::string failure;
    bool leave_credits = false;
    auto glyphs = terminal::GlyphEncoding::utf8;
    try {
        // Before the terminal is taken over, so the message reads plainly.
        (void)find_data_file();
        terminal = TerminalPlatform::open();
        attach_platform(*terminal);
        glyphs = terminal->glyph_encoding();
        run_magazine();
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
        std::cerr << "prism: "
                  << terminal::printable_text(failure, terminal::locale_is_utf8(terminal::Environment::of_process())) << "\n";
    return status;
}

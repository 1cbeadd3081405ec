// Prism: the issue as one full-screen program in the terminal.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "console/console.hpp"
#include "console/screen_dump.hpp"
#include "console/terminal/terminal_platform.hpp"
#include "shell/data_file_lookup.hpp"
#include "shell/failure_report.hpp"
#include "shell/main_menu.hpp"

namespace {

bool locale_is_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            const std::string text(value);
            return text.find("UTF-8") != std::string::npos || text.find("utf8") != std::string::npos ||
                   text.find("utf-8") != std::string::npos || text.find("UTF8") != std::string::npos;
        }
    }
    return false;
}

}  // namespace

int main() {
    using namespace prism;
    std::unique_ptr<TerminalPlatform> terminal;
    int status = 0;
    std::string failure;
    bool leave_credits = false;
    try {
        // Before the terminal is taken over, so the message reads plainly.
        (void)find_data_file();
        terminal = TerminalPlatform::open();
        attach_platform(*terminal);
        run_magazine();
    } catch (const ProgramEnd& end) {
        status = end.status;
        leave_credits = true;
    } catch (...) {
        const auto report = report_current_failure();
        failure = report.text;
        status = report.status;
    }
    terminal.reset();  // hands the terminal back as it was
    close_all_files();
    if (leave_credits) std::cout << screen_as_ansi(model(), cursor_row() - 1, locale_is_utf8()) << std::flush;
    if (!failure.empty()) std::cerr << "prism: " << failure << "\n";
    return status;
}

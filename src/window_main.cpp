// Prism in a window: the issue as it looked on a VGA card, in an SDL2 window,
// or, given art files, a full-screen viewer of them.
//   prism-window [--fullscreen] [--scale N] [FILE...]
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "applications/application_form.hpp"
#include "console/console.hpp"
#include "console/printable_text.hpp"
#include "console/window/window_platform.hpp"
#include "shell/command_line.hpp"
#include "shell/data_file_lookup.hpp"
#include "shell/failure_report.hpp"
#include "shell/main_menu.hpp"
#include "viewer/art_file_viewer.hpp"

namespace {

using namespace prism;

constexpr const char* closing_hint = "Press any key, or close the window, to leave.";

// DOS left the end credits on the screen; the window keeps them, says how
// to leave, and waits for a key or the close button.
void keep_the_credits() {
    const int row = std::min(cursor_row() + 1, screen_rows);
    set_colour(7, 0);
    locate(row, 1, 0);
    print(closing_hint);
    try {
        wait_any_key();
    } catch (const WindowClosed&) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Program program = Program::window;
    CommandLine line;
    if (const auto status = read_command_line(program, argc, argv, line)) return *status;
    WindowSetup setup;
    setup.fullscreen = line.fullscreen;
    setup.scale = line.scale;

    std::unique_ptr<WindowPlatform> window;
    int status = 0;
    std::string failure;
    try {
        // Before the window opens, so a missing file is all the user sees.
        std::vector<ArtFile> files;
        for (const auto& name : line.files) files.push_back(load_art_file(name, ArtFileOptions{line.columns, line.baud}));
        if (files.empty()) open_data_file();
        window = std::make_unique<WindowPlatform>(setup);
        attach_platform(*window);
        try {
            if (files.empty())
                run_magazine();
            else
                view_art_files(files);
        } catch (const ProgramEnd& end) {
            status = end.status;
            keep_the_credits();
        }
    } catch (const WindowClosed& closed) {
        status = closed.status;
    } catch (...) {
        const auto report = report_current_failure();
        failure = report.text;
        status = report.status;
    }
    window.reset();
    close_all_files();
    if (!failure.empty()) {
        std::cerr << program_name(program) << ": " << printable_message(failure) << "\n";
        WindowPlatform::show_failure(setup.title, failure);
    }
    for (const auto& note : unfinished_application_notes())
        std::cerr << program_name(program) << ": " << printable_message(note) << "\n";
    return status;
}

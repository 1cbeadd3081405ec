// Prism in a window: the issue as it looked on a VGA card, in an SDL2 window,
// or, given art files, a full-screen viewer of them.
//   prism-window [--fullscreen] [--scale N] [FILE...]
#include <algorithm>
#include <iostream>
#include <memory>
#include <utility>

#include "applications/application_form.hpp"
#include "console/console.hpp"
#include "console/printable_text.hpp"
#include "console/window/window_platform.hpp"
#include "shell/command_line.hpp"
#include "shell/run_program.hpp"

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
    } catch (const ProgramEnd&) {
        // The close button: the credits have been seen.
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
    ProgramEnd end;
    try {
        // Before the window opens, so a missing file is all the user sees.
        WhatToShow what = what_to_show(line.files, ArtFileOptions{line.columns, line.baud});
        window = std::make_unique<WindowPlatform>(setup);
        end = run_program(*window, std::move(what));
        if (end.credits) keep_the_credits();
    } catch (...) {
        end = failed_end();
    }
    window.reset();
    if (!end.failure.empty()) {
        std::cerr << program_name(program) << ": " << printable_message(end.failure) << "\n";
        WindowPlatform::show_failure(setup.title, end.failure);
    }
    for (const auto& note : unfinished_application_notes())
        std::cerr << program_name(program) << ": " << printable_message(note) << "\n";
    return end.status;
}

// Prism in a window: the issue as it looked on a VGA card, in an SDL2 window.
//   prism-window [--fullscreen] [--scale N]
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/window/window_platform.hpp"
#include "shell/data_file_lookup.hpp"
#include "shell/failure_report.hpp"
#include "shell/main_menu.hpp"

namespace {

constexpr std::string_view program_name = "prism-window";
constexpr int usage_status = 2;
constexpr int largest_scale = 16;

// Reads the command line into `setup`; false (with a message) when it makes no sense.
bool read_arguments(int argc, char** argv, prism::WindowSetup& setup) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--fullscreen") {
            setup.fullscreen = true;
        } else if (argument == "--scale" && i + 1 < argc) {
            const int scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > largest_scale) {
                std::cerr << program_name << ": the scale is a whole number from 1 to " << largest_scale << "\n";
                return false;
            }
            setup.scale = scale;
        } else {
            std::cerr << "usage: " << program_name << " [--fullscreen] [--scale N]\n"
                      << "  F11 or Alt-Enter switches between the window and the full screen.\n";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace prism;
    WindowSetup setup;
    if (!read_arguments(argc, argv, setup)) return usage_status;

    std::unique_ptr<WindowPlatform> window;
    int status = 0;
    std::string failure;
    try {
        // Before the window opens, so a missing file is all the user sees.
        (void)find_data_file();
        window = std::make_unique<WindowPlatform>(setup);
        attach_platform(*window);
        try {
            run_magazine();
        } catch (const ProgramEnd& end) {
            status = end.status;
            // DOS left the end credits on the screen; the window keeps them
            // until a key or the close button.
            try {
                wait_any_key();
            } catch (const WindowClosed&) {
            }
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
        std::cerr << program_name << ": " << failure << "\n";
        WindowPlatform::show_failure(setup.title, failure);
    }
    return status;
}

// The console's one global record, shared by the console's own files only.
// Attaching a platform resets all of it.
#pragma once

#include <map>
#include <random>
#include <string>

#include "console/console.hpp"

namespace prism::detail {

struct OpenFile {
    int descriptor = -1;
    bool output = false;
    std::string name;  // as it was opened
    // An output's folder (open, for the *at calls), its side file and how it
    // is put in place.
    int folder = -1;
    std::string side;
    Replacing replacing = Replacing::earlier_file;
    // An input as it was when opened: a change of either means it is being
    // rewritten under us.
    long long size = 0;
    long long modified_ns = 0;
};

// The running deadline of back-to-back delays.
struct Pacing {
    Clock::time_point deadline{};
    bool running = false;
};

struct ConsoleState {
    Platform* platform = nullptr;
    Model model;
    int foreground = 7;
    int background = 0;
    // After a character lands in column 80 of row 25 the cursor stays there;
    // only the next character (or a newline) scrolls the screen.
    bool wrap_pending = false;
    // The scan code of an extended key that wait_key() has half delivered.
    std::string pending_scan;
    std::map<int, OpenFile> open_files;  // by file number
    std::mt19937 random_generator{0};
    Pacing pacing;
    HotAreas hot_areas;
    std::string place;
};

ConsoleState& console_state();

}  // namespace prism::detail

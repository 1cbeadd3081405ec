// The console's one global record, shared by the console's own files only.
#pragma once

#include "console/console.hpp"

namespace prism::detail {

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
};

ConsoleState& console_state();

}  // namespace prism::detail

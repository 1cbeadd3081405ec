// The main menu: seven items over the theme's main screen, help, the intro
// replay, the theme change, the hidden greetings entry and the exit box.
#pragma once

#include <array>
#include <string_view>

namespace prism {

inline constexpr std::array<std::string_view, 7> main_menu_labels = {
    " Introduction ", " Articles Etc ", "  Literature  ", " ANSi Artwork ",
    "  Art Review  ", " Applications ", "  Exit Prism  ",
};
inline constexpr int gallery_item = 4;
inline constexpr int exit_item = 7;

// Start-up in order, then the main menu; returns only by end_program().
[[noreturn]] void run_magazine();

// The main menu loop from its first step.
[[noreturn]] void run_main_menu();

}  // namespace prism

// The four menu themes, the five image sets behind them, the theme chooser
// and the redraws that bring the current main screen back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/image.hpp"

namespace prism {

// Where an image set's main screen shows the main menu, and its colours.
struct MenuPlace {
    std::int16_t row, column;  // the first label's; the others follow on the rows below
    std::int16_t normal_fg, highlight_fg, highlight_bg;
};

struct Theme {
    std::string_view label;  // printed in the chooser
    std::int16_t image_set;  // the first of `image_sets` sets; one is drawn at random
    int image_sets;
};

struct ImageSet {
    ScreenImage (*main_screen)();
    ScreenImage (*menu_backdrop)();
    ScreenImage (*greetz_menu)();
    int greetz_offset;
    bool greetz_over_main_screen;  // the overlay is a box that needs the whole main screen under it
};

// By image set; the art scripts draw the screens from the same file.
inline constexpr std::array<MenuPlace, 5> menu_places = {{
#define PRISM_MENU_PLACE(set, row, column, normal, highlight_fg, highlight_bg) \
    {row, column, normal, highlight_fg, highlight_bg},
#include "shell/menu_places.def"
#undef PRISM_MENU_PLACE
}};

inline constexpr int menu_backdrop_offset = 846;  // row 6, column 24

extern const std::array<Theme, 4> themes;
extern const std::array<ImageSet, 5> image_sets;

void choose_theme();
void show_main_screen();
void restore_menu_backdrop();
void draw_main_screen();
void draw_greetings_overlay();

}  // namespace prism

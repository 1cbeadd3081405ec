/*
 * Lets the reader pick one of four themes and draws the screens of the image set behind it.
 * choose_theme runs the chooser, and apply_theme stores the set's number with its menu position
 * and colours in the shell state. The redraw functions look the set up there each time, so they
 * follow the latest choice, or set 0 before there is one.
 */
#include "shell/themes.hpp"

#include <cmath>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"
#include "shell/menu_items.hpp"
#include "shell/places.hpp"
#include "shell/shell_state.hpp"

namespace prism {

// Ravenwood covers image sets 0 and 1, the others one set each. First set plus count must stay
// within the five entries of image_sets and menu_places.
const std::array<Theme, 4> themes = {{
    {"ravenwood <orb>  (random of 2)", 0, 2},
    {"phantom overdose <dusk>", 2, 1},
    {"cobalt <kin>", 3, 1},
    {"amber <fse>", 4, 1},
}};

// Indexed by the same number as menu_places, so both tables must keep one order. The offsets count
// bytes, two to a cell: 1440 is nine rows of 160, the start of row 10.
const std::array<ImageSet, 5> image_sets = {{
    {MainScreen0, MenuBackdrop0, GreetzMenu0, 1552, false},
    {MainScreen1, MenuBackdrop1, GreetzMenu1, 1440, false},
    {MainScreen2, MenuBackdrop2, GreetzMenu2, 720, true},
    {MainScreen3, MenuBackdrop3, GreetzMenu3, 1440, false},
    {MainScreen4, MenuBackdrop4, GreetzMenu4, 2240, false},
}};

namespace {

const ImageSet& current_image_set() { return image_sets.at(static_cast<std::size_t>(shell_state().image_set)); }

constexpr int chooser_label_row = 6;  // the first label's row; they stand on rows 6..9
constexpr int chooser_label_column = 19;
constexpr int chooser_dim = 8;
constexpr int chooser_bright = 7;

void apply_theme(const Theme& theme) {
    auto& state = shell_state();
    int choice = 0;
    if (theme.image_sets > 1) {
        // Reseeded on every choice, so choosing the theme again may give the other set.
        seed_random(seconds_since_midnight());
        // With two sets, a fraction of 0.3 gives floor(0.6) = 0 and 0.7 gives floor(1.4) = 1.
        choice = static_cast<int>(std::floor(random_fraction() * static_cast<float>(theme.image_sets)));
    }
    state.image_set = static_cast<std::int16_t>(theme.image_set + choice);
    const MenuPlace& place = menu_places.at(static_cast<std::size_t>(state.image_set));
    state.highlight_fg = place.highlight_fg;
    state.highlight_bg = place.highlight_bg;
    state.normal_fg = place.normal_fg;
    state.menu_row = place.row;
    state.menu_column = place.column;
}

}  // namespace

void choose_theme() {
    fade_out();
    set_colour(7, 0);
    clear_screen();
    draw_image(ThemeChooser(), 0);
    fade_in();
    for (int k = 1; k <= 4; ++k) MenuItems()[k] = std::string(themes[static_cast<std::size_t>(k - 1)].label);
    int selection = 1;
    set_colour(chooser_dim, 0);
    for (;;) {
        // Built again on each pass, because the areas depend on the selection, and handed over by
        // move below.
        auto areas = list_areas(selection, 4);
        for (int k = 1; k <= 4; ++k) {
            if (k == selection) set_colour(chooser_bright);
            locate(k + chooser_label_row - 1, chooser_label_column);
            print(MenuItems()[k], newline);
            // Back to dim after every label, so that only the selected one is printed bright.
            set_colour(chooser_dim);
            add_item(areas, k + chooser_label_row - 1, chooser_label_column, MenuItems()[k], k);
        }
        offer_hot_areas(std::move(areas));
        const auto key = next_key();
        if (key == key::up) {
            // The selection wraps: Up from 1 reaches 0 and becomes 4, Down from 4 reaches 5 and
            // becomes 1.
            if (--selection == 0) selection = 4;
        } else if (key == key::down) {
            if (++selection == 5) selection = 1;
        } else if (key == key::enter) {
            break;
        }
    }
    // Must come before show_main_screen, which draws the image set stored here.
    apply_theme(themes[static_cast<std::size_t>(selection - 1)]);
    reached_theme(selection);
    show_main_screen();
}

void show_main_screen() {
    fade_out();
    set_colour(7, 0);
    clear_screen();
    draw_image(current_image_set().main_screen(), 0);
    fade_in();
}

void restore_menu_backdrop() { draw_image(current_image_set().menu_backdrop(), menu_backdrop_offset); }

void draw_main_screen() { draw_image(current_image_set().main_screen(), 0); }

void draw_greetings_overlay() {
    const auto& set = current_image_set();
    if (set.greetz_over_main_screen) draw_image(set.main_screen(), 0);
    draw_image(set.greetz_menu(), set.greetz_offset);
}

}  // namespace prism

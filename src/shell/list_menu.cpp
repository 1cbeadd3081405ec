/*
 * Draws the whole list anew for each key and loops until Enter, Esc or Alt-D; the labels come from
 * the global MenuItems array, which must be filled before the call.
 */
#include "shell/list_menu.hpp"

#include "console/console.hpp"
#include "console/keys.hpp"
#include "shell/menu_items.hpp"

namespace prism {

std::int16_t list_menu(std::int16_t row, std::int16_t column, std::int16_t count, std::int16_t initial) {
    // Items count from 1, so an initial of 0 puts the bar on the first one.
    int selection = initial == 0 ? 1 : initial;
    set_colour(0, 7);
    for (;;) {
        auto areas = list_areas(selection, count);
        for (int i = 1; i <= count; ++i) {
            set_colour(0, 7);
            if (i == selection) set_colour(7, 0);
            locate(row + i, column);
            print(MenuItems()[i], semicolon);
            add_item(areas, row + i, column, MenuItems()[i], i);
        }
        // The areas are given away here, which is why each pass builds them afresh.
        offer_hot_areas(std::move(areas));
        const auto key = next_key();
        if (key == key::up) {
            // Up from item 1 reaches 0 and wraps to the last item; Down wraps the other way at
            // count + 1.
            if (--selection == 0) selection = count;
        } else if (key == key::down) {
            if (++selection == count + 1) selection = 1;
        } else if (key == key::alt_d) {
            return list_menu_alt_d;
        } else if (key == key::enter) {
            return static_cast<std::int16_t>(selection);
        } else if (key == key::escape) {
            return 0;
        }
    }
}

}  // namespace prism

// The one generic menu: MenuItems 1..count on the rows below `row`, one of
// them as a highlight bar, moved with Up and Down.
#pragma once

#include <cstdint>

namespace prism {

// Result of Alt-D, whichever item is highlighted.
inline constexpr std::int16_t list_menu_alt_d = 20;

// Returns the item chosen with Enter, 0 for Esc, 20 for Alt-D.
std::int16_t list_menu(std::int16_t row, std::int16_t column, std::int16_t count, std::int16_t initial);

}  // namespace prism

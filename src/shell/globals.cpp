// The shell's global records.
#include "shell/menu_items.hpp"
#include "shell/shell_state.hpp"

namespace prism {

ShellState& shell_state() {
    static ShellState state;
    return state;
}

MenuItemArray& MenuItems() {
    static MenuItemArray items;
    return items;
}

}  // namespace prism

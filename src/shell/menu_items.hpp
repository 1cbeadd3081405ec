// Ten shared strings, numbered 1..10, that the list menu prints and the
// theme chooser and the sections fill.
#pragma once

#include <array>
#include <string>

namespace prism {

struct MenuItemArray {
    std::array<std::string, 11> items;  // [0] unused: items count from 1
    std::string& operator[](int number) { return items.at(static_cast<std::size_t>(number)); }
};

MenuItemArray& MenuItems();

}  // namespace prism

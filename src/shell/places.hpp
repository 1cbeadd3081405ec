// Places a link can name: a menu look, a main-menu item under it (a section's
// menu, the gallery) and an entry of that (a text, a form, a gallery piece).
// "cobalt", "cobalt/articles", "cobalt/articles/5", "amber/gallery/3".
// A link is walked as keys from the start, so Esc leads back from where it
// lands exactly as if the reader had walked there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prism {

struct Place {
    int theme = 0;  // 1..4, as the theme chooser lists them
    int item = 0;   // a main-menu item with a menu of its own (0: the main menu)
    int entry = 0;  // an entry of that menu or a gallery piece (0: the menu)
    friend bool operator==(const Place&, const Place&) = default;
};

std::string place_name(const Place& place);
// Nothing for a name that is no place of this issue.
std::optional<Place> parse_place(std::string_view name);
// The keys that walk from the program's start (the intro) to the place.
std::vector<std::string> keys_to_reach(const Place& place);

// The reader's whereabouts as the screens reach them, told to the platform.
void reached_theme(int theme);
void reached(int item, int entry = 0);

}  // namespace prism

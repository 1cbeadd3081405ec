/*
 * Converts between a place, its slash-separated name and the key presses that walk to it, and
 * keeps the reader's current place for the platform. Each level is a position counted from 1, and
 * 0 means that the place stops above that level. parse_place checks each part against the tables
 * and lists, whereas keys_to_reach takes the numbers as they are. reached_theme has to come before
 * reached, which changes only the item and the entry and keeps the stored theme.
 */
#include "shell/places.hpp"

#include <array>
#include <charconv>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "gallery/art_ratings_table.hpp"
#include "reading/catalogue.hpp"
#include "shell/main_menu.hpp"

namespace prism {

namespace {

// The order must match `themes` in themes.cpp, because the position here becomes the number of
// Down presses in the chooser.
constexpr std::array<std::string_view, 4> theme_names = {"ravenwood", "phantom", "cobalt", "amber"};
// By main-menu item; the exit box is no place.
constexpr std::array<std::string_view, 6> item_names = {"introduction", "articles", "literature",
                                                        "gallery",      "reviews",  "applications"};

int entries_of(int item) {
    if (item == gallery_item) return art_record_count;
    return static_cast<int>(section_menu(item).entries.size());
}

template <std::size_t N>
int number_of(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i) + 1;
    return 0;
}

void repeat(std::vector<std::string>& keys, std::string_view key, int times) {
    for (int i = 0; i < times; ++i) keys.emplace_back(key);
}

Place& whereabouts() {
    static Place place;
    return place;
}

}  // namespace

std::string place_name(const Place& place) {
    if (place.theme < 1 || place.theme > static_cast<int>(theme_names.size())) return {};
    std::string name(theme_names[static_cast<std::size_t>(place.theme - 1)]);
    if (place.item < 1 || place.item > static_cast<int>(item_names.size())) return name;
    name += '/';
    name += item_names[static_cast<std::size_t>(place.item - 1)];
    if (place.entry >= 1) name += '/' + std::to_string(place.entry);
    return name;
}

std::optional<Place> parse_place(std::string_view name) {
    std::array<std::string_view, 3> parts{};
    std::size_t count = 0;
    // Cuts off up to three parts. A trailing slash leaves an empty last part, which matches no
    // name or number, so "amber/" is refused.
    while (count < parts.size()) {
        const auto slash = name.find('/');
        parts[count++] = name.substr(0, slash);
        if (slash == std::string_view::npos) {
            name = {};
            break;
        }
        name.remove_prefix(slash + 1);
        if (count == parts.size()) return std::nullopt;  // more parts than a place has
    }
    Place place;
    place.theme = number_of(theme_names, parts[0]);
    if (place.theme == 0) return std::nullopt;
    if (count < 2) return place;
    place.item = number_of(item_names, parts[1]);
    if (place.item == 0) return std::nullopt;
    if (count < 3) return place;
    const auto digits = parts[2];
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), place.entry);
    // The number has to use up the whole part: "5x" stops early and an empty part sets the error,
    // so both are refused.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    if (place.entry < 1 || place.entry > entries_of(place.item)) return std::nullopt;
    return place;
}

// For cobalt/articles/5 this gives three Spaces, two Downs and Enter, one Down and Enter, then
// four Downs and Enter: 13 keys.
std::vector<std::string> keys_to_reach(const Place& place) {
    std::vector<std::string> keys;
    if (place.theme == 0) return keys;
    // The intro lets one typed-ahead key go, stops its scroll at the next and
    // waits for a third before the theme chooser.
    repeat(keys, key::space, 3);
    repeat(keys, key::down, place.theme - 1);
    keys.emplace_back(key::enter);
    if (place.item == 0) return keys;
    // Every list starts on its first item when it is walked into.
    repeat(keys, key::down, place.item - 1);
    keys.emplace_back(key::enter);
    if (place.entry == 0) return keys;
    repeat(keys, key::down, place.entry - 1);
    keys.emplace_back(key::enter);
    return keys;
}

void reached_theme(int theme) {
    whereabouts() = Place{theme, 0, 0};
    set_place(place_name(whereabouts()));
}

void reached(int item, int entry) {
    auto& place = whereabouts();
    place.item = item;
    // The main menu has no entries to name, so item 0 clears the entry whatever was passed.
    place.entry = item == 0 ? 0 : entry;
    set_place(place_name(place));
}

}  // namespace prism

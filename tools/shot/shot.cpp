/*
 * Turns a script of key names into the character strings a DOS keyboard read would give, and runs
 * the program on a headless platform with such strings as its input. Parsing and running share no
 * state: the caller passes the list from one to the other. Every key is queued before the program
 * starts, so nothing can be typed in answer to what it shows.
 */
#include "shot/shot.hpp"

#include <algorithm>
#include <array>

#include "console/bios_keys.hpp"
#include "console/console.hpp"
#include "console/headless_platform.hpp"
#include "shell/run_program.hpp"

namespace prism::shot {
namespace {

struct NamedKey {
    std::string_view name;  // lower case
    std::string_view key;
};

// Braces make this a two-character string, prefix then scan code; parentheses would ask for a
// count and a fill character.
std::string extended(bios::ScanCode code) { return std::string{bios::extended_prefix, static_cast<char>(code)}; }

std::string lower(std::string_view text) {
    std::string out(text);
    // Only A to Z change, by adding 32: 'P' (80) becomes 'p' (112). Bytes above 127 pass through
    // untouched.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return out;
}

std::optional<std::string> key_of_name(std::string_view word) {
    // Names here must be lower case, since the word is lowered before the comparison.
    static const std::array<std::pair<std::string_view, std::string>, 19> names = {{
        {"enter", std::string(1, bios::enter)},
        {"esc", std::string(1, bios::escape)},
        {"escape", std::string(1, bios::escape)},
        {"space", std::string(1, bios::space)},
        {"tab", std::string(1, bios::tab)},
        {"backspace", std::string(1, bios::backspace)},
        {"up", extended(bios::up)},
        {"down", extended(bios::down)},
        {"left", extended(bios::left)},
        {"right", extended(bios::right)},
        {"ctrl-left", extended(bios::ctrl_left)},
        {"ctrl-right", extended(bios::ctrl_right)},
        {"home", extended(bios::home)},
        {"end", extended(bios::end)},
        {"pgup", extended(bios::page_up)},
        {"pageup", extended(bios::page_up)},
        {"pgdn", extended(bios::page_down)},
        {"pagedown", extended(bios::page_down)},
        {"shift-tab", extended(bios::shift_tab)},
    }};
    // Returned before lowering, so "Y" and "y" stay different keys.
    if (word.size() == 1) return std::string(word);
    const std::string name = lower(word);
    for (const auto& [known, key] : names)
        if (known == name) return key;
    if (name.size() >= 2 && name[0] == 'f') {
        int number = 0;
        // "f12" counts 1, then 12. Stopping once past 12 keeps the number at 129 or less, so a
        // long run of digits cannot overflow.
        for (std::size_t i = 1; i < name.size() && number <= 12; ++i) {
            if (name[i] < '0' || name[i] > '9') return std::nullopt;
            number = number * 10 + (name[i] - '0');
        }
        if (const auto code = bios::function_key(number)) return extended(*code);
        return std::nullopt;
    }
    if (name.size() == 5 && name.starts_with("alt-"))
        if (const auto code = bios::alt_scan_of(name[4])) return extended(*code);
    return std::nullopt;
}

}  // namespace

std::vector<std::string> keys_of_script(std::string_view script) {
    std::vector<std::string> keys;
    std::size_t at = 0;
    while (at < script.size()) {
        if (script[at] == ' ') {
            ++at;
            continue;
        }
        // The last word has no space after it; find then gives npos, and min cuts that to the
        // script's length. In "Up y" the words end at 2 and 4.
        const std::size_t end = std::min(script.find(' ', at), script.size());
        const std::string_view word = script.substr(at, end - at);
        const auto key = key_of_name(word);
        if (!key)
            throw BadKeyName("no key is called '" + std::string(word) +
                             "' (names: Enter Esc Space Tab Backspace Up Down Left Right Ctrl-Left Ctrl-Right Home End PgUp PgDn "
                             "Shift-Tab F1-F12 Alt-A..Alt-Z, or one character)");
        keys.push_back(*key);
        at = end;
    }
    return keys;
}

Model run_headless(const std::vector<std::string>& keys, const std::vector<std::string>& files, const ArtFileOptions& options) {
    WhatToShow what = what_to_show(files, options);
    HeadlessPlatform headless;
    // Keys go in script order, one push for each, an extended key's two characters together.
    for (const auto& key : keys) headless.push_key(key);
    // Waiting for the next key, the screen is as the script left it; after
    // the exit box, the credits are on it.
    const ProgramEnd end = run_program(headless, std::move(what));
    if (!end.failure.empty()) throw end;
    // The model, not the last frame: what the program drew after its last
    // present (the credits before the end) is on the screen too.
    return model();
}

}  // namespace prism::shot

// The key table: the browser's key names against the codes a PC keyboard's
// BIOS gave. The browser has already applied Num Lock (the keypad's 8 is
// "ArrowUp" without it) and the keyboard layout (the key is the character).
#include "console/web/browser_keys.hpp"

#include <array>
#include <optional>

#include "console/bios_keys.hpp"
#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace prism::web {

namespace {
using namespace bios;

struct NamedKey {
    std::string_view name;
    std::string_view plain;  // the one byte of a plain key, or empty for an extended one
    ScanCode scan_code;
};
constexpr std::array<NamedKey, 15> named_keys = {{
    {"Enter", key::enter, 0},
    {"Escape", key::escape, 0},
    {"Backspace", key::backspace, 0},
    {"Tab", key::tab, 0},
    {"ArrowUp", {}, up},
    {"ArrowDown", {}, down},
    {"ArrowLeft", {}, left},
    {"ArrowRight", {}, right},
    {"Home", {}, home},
    {"End", {}, end},
    {"PageUp", {}, page_up},
    {"PageDown", {}, page_down},
    {"Insert", {}, insert},
    {"Delete", {}, delete_key},
    {"Clear", {}, keypad_centre},  // the keypad's 5 without Num Lock
}};

// "F1".."F12"; F11 stays the browser's own (its full screen).
std::optional<ScanCode> function_key_of(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
    int number = 0;
    for (const char digit : name.substr(1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    if (number == 11) return std::nullopt;
    return function_key(number);
}

// Alt combinations come from the physical key ("KeyB", "Digit1", "Minus"):
// with Alt held the browser's `key` is whatever the layout (or macOS's
// Option) makes of it.
std::optional<ScanCode> alt_scan_of_code(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key")) return alt_scan_of(code[3]);
    if (code.size() == 6 && code.starts_with("Digit")) return alt_scan_of(code[5]);
    if (code == "Minus") return alt_scan_of('-');
    if (code == "Equal") return alt_scan_of('=');
    return std::nullopt;
}

// The byte of a key whose `key` is one typed character that code page 437
// has and that is no control character.
std::string typed_byte(std::string_view key) {
    std::u32string characters;
    if (!decode_utf8(key, characters) || characters.size() != 1) return {};
    const auto byte = typed_key_byte(characters.front());
    return byte ? std::string(1, static_cast<char>(*byte)) : std::string{};
}
}  // namespace

std::string dos_key_of(const BrowserKey& event) {
    // Ctrl and Meta combinations are the browser's own (reload, copy, zoom,
    // close), except that AltGr on Windows arrives as Ctrl with Alt.
    const bool alt = event.alt && !event.alt_graph;
    const bool ctrl = event.ctrl && !event.alt_graph;
    if ((event.key == "ArrowLeft" || event.key == "ArrowRight") && (ctrl || event.shift) && !alt && !event.meta)
        return extended_key(*long_arrow_of(event.key == "ArrowLeft" ? left : right));
    if (event.meta || ctrl) return {};

    if (event.key == "Tab" && event.shift && !alt) return extended_key(shift_tab);
    for (const auto& entry : named_keys)
        if (entry.name == event.key) return entry.plain.empty() ? extended_key(entry.scan_code) : std::string(entry.plain);
    if (const auto function = function_key_of(event.key)) return extended_key(*function);

    if (alt) {
        const auto code = alt_scan_of_code(event.code);
        return code ? extended_key(*code) : std::string{};
    }
    return typed_byte(event.key);
}

}  // namespace prism::web

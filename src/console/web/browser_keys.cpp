// The key table: the browser's key names against the codes a PC keyboard's
// BIOS gave. The browser has already applied Num Lock (the keypad's 8 is
// "ArrowUp" without it) and the keyboard layout (the key is the character).
#include "console/web/browser_keys.hpp"

#include <array>
#include <optional>

#include "console/cp437.hpp"

namespace prism::web {

namespace {
constexpr char extended = '\0';
constexpr char32_t first_printable = U' ';
constexpr char32_t delete_character = 0x7F;

std::string scan(int code) { return std::string{extended, static_cast<char>(code)}; }

struct NamedKey {
    std::string_view name;
    std::string_view plain;  // the one byte of a plain key, or empty for an extended one
    int scan_code;
};
constexpr std::array<NamedKey, 26> named_keys = {{
    {"Enter", "\r", 0},      {"Escape", "\x1b", 0},   {"Backspace", "\b", 0}, {"Tab", "\t", 0},
    {"ArrowUp", {}, 72},     {"ArrowDown", {}, 80},   {"ArrowLeft", {}, 75},  {"ArrowRight", {}, 77},
    {"Home", {}, 71},        {"End", {}, 79},         {"PageUp", {}, 73},     {"PageDown", {}, 81},
    {"Insert", {}, 82},      {"Delete", {}, 83},      {"Clear", {}, 76},  // the keypad's 5 without Num Lock
    {"F1", {}, 59},          {"F2", {}, 60},          {"F3", {}, 61},         {"F4", {}, 62},
    {"F5", {}, 63},          {"F6", {}, 64},          {"F7", {}, 65},         {"F8", {}, 66},
    {"F9", {}, 67},          {"F10", {}, 68},         {"F12", {}, 134},  // F11 is the browser's full screen
}};
constexpr int shift_tab_scan = 15;

// Alt with a letter gives the letter key's scan code, which follows the
// keyboard's rows: Q..P are 16..25, A..L 30..38, Z..M 44..50.
constexpr std::array<int, 26> letter_scan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A..M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N..Z
};
// Alt with 1..9, 0 gives 120..129; Alt with - and = 130 and 131.
constexpr int alt_one_scan = 120;
constexpr int alt_minus_scan = 130, alt_equals_scan = 131;

// Alt combinations come from the physical key: with Alt held the browser's
// `key` is whatever the layout (or macOS's Option) makes of it.
std::optional<int> alt_scan_of(std::string_view code) {
    if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
        return letter_scan[static_cast<std::size_t>(code[3] - 'A')];
    if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
        return code[5] == '0' ? alt_one_scan + 9 : alt_one_scan + (code[5] - '1');
    if (code == "Minus") return alt_minus_scan;
    if (code == "Equal") return alt_equals_scan;
    return std::nullopt;
}

// The byte of a key whose `key` is one typed character that code page 437
// has and that is no control character.
std::string typed_byte(std::string_view key) {
    std::u32string characters;
    if (!decode_utf8(key, characters) || characters.size() != 1) return {};
    const char32_t character = characters.front();
    // A typed ☺ is byte 1 in CP437, but as a key it would be Ctrl-A.
    if (character < first_printable || character == delete_character) return {};
    const auto byte = unicode_to_cp437(character);
    if (!byte || *byte < first_printable || *byte == delete_character) return {};
    return std::string(1, static_cast<char>(*byte));
}
}  // namespace

std::string dos_key_of(const BrowserKey& event) {
    // Ctrl and Meta combinations are the browser's own (reload, copy, zoom,
    // close), except that AltGr on Windows arrives as Ctrl with Alt.
    const bool alt = event.alt && !event.alt_graph;
    const bool ctrl = event.ctrl && !event.alt_graph;
    if (event.meta || (ctrl && !alt)) return {};
    if (alt && ctrl) return {};

    if (event.key == "Tab" && event.shift && !alt) return scan(shift_tab_scan);
    for (const auto& entry : named_keys)
        if (entry.name == event.key) return entry.plain.empty() ? scan(entry.scan_code) : std::string(entry.plain);

    if (alt) {
        const auto code = alt_scan_of(event.code);
        return code ? scan(*code) : std::string{};
    }
    return typed_byte(event.key);
}

}  // namespace prism::web

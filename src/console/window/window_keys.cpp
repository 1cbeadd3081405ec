// The key table: SDL key codes against the codes a PC keyboard's BIOS gave.
// Printable characters come from SDL's text input, which knows the keyboard
// layout, dead keys and compose; key presses give everything else.
#include "console/window/window_keys.hpp"

#include <array>
#include <optional>

#include "console/cp437.hpp"

namespace prism::window {

namespace {
constexpr char extended = '\0';
constexpr char32_t first_printable = U' ';
constexpr char32_t delete_character = 0x7F;

std::string scan(int code) { return std::string{extended, static_cast<char>(code)}; }

struct PressKey {
    SDL_Keycode key;
    std::string_view plain;  // the one byte of a plain key, or empty for an extended one
    int scan_code;
};
constexpr std::array<PressKey, 16> press_keys = {{
    {SDLK_RETURN, "\r", 0},
    {SDLK_RETURN2, "\r", 0},
    {SDLK_KP_ENTER, "\r", 0},
    {SDLK_ESCAPE, "\x1b", 0},
    {SDLK_BACKSPACE, "\b", 0},
    {SDLK_TAB, "\t", 0},
    {SDLK_UP, {}, 72},
    {SDLK_DOWN, {}, 80},
    {SDLK_LEFT, {}, 75},
    {SDLK_RIGHT, {}, 77},
    {SDLK_HOME, {}, 71},
    {SDLK_END, {}, 79},
    {SDLK_PAGEUP, {}, 73},
    {SDLK_PAGEDOWN, {}, 81},
    {SDLK_INSERT, {}, 82},
    {SDLK_DELETE, {}, 83},
}};
constexpr int shift_tab_scan = 15;

// The keypad without Num Lock is the cursor block (5 is the BIOS's 76);
// with Num Lock its digits arrive as text.
struct KeypadKey {
    SDL_Keycode key;
    int scan_code;
};
constexpr std::array<KeypadKey, 11> keypad_keys = {{
    {SDLK_KP_8, 72}, {SDLK_KP_2, 80}, {SDLK_KP_4, 75}, {SDLK_KP_6, 77}, {SDLK_KP_7, 71}, {SDLK_KP_1, 79},
    {SDLK_KP_9, 73}, {SDLK_KP_3, 81}, {SDLK_KP_0, 82}, {SDLK_KP_PERIOD, 83}, {SDLK_KP_5, 76},
}};

// F1..F10 are 59..68; F11 is the window's own; F12 came later and got 134.
constexpr int f1_scan = 59;
constexpr int f12_scan = 134;

// Alt with a letter gives the letter key's scan code, which follows the
// keyboard's rows: Q..P are 16..25, A..L 30..38, Z..M 44..50.
constexpr std::array<int, 26> letter_scan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A..M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N..Z
};
// Alt with 1..9, 0 gives 120..129; Alt with - and = 130 and 131.
constexpr int alt_one_scan = 120;
constexpr int alt_minus_scan = 130, alt_equals_scan = 131;

bool is_letter(SDL_Keycode key) { return key >= SDLK_a && key <= SDLK_z; }

std::optional<int> alt_scan_of(SDL_Keycode key) {
    if (is_letter(key)) return letter_scan[static_cast<std::size_t>(key - SDLK_a)];
    if (key >= SDLK_1 && key <= SDLK_9) return alt_one_scan + static_cast<int>(key - SDLK_1);
    if (key == SDLK_0) return alt_one_scan + 9;
    if (key == SDLK_MINUS) return alt_minus_scan;
    if (key == SDLK_EQUALS) return alt_equals_scan;
    return std::nullopt;
}

// AltGr is no Alt: on X11 it is the Mode key, on Windows Ctrl with right Alt.
// Either way the character it makes arrives as text.
bool alt_held(Uint16 modifiers) { return (modifiers & KMOD_ALT) && !(modifiers & KMOD_MODE); }
bool ctrl_held(Uint16 modifiers) { return modifiers & KMOD_CTRL; }
}  // namespace

bool is_fullscreen_toggle(SDL_Keycode key, Uint16 modifiers) {
    if (key == SDLK_F11) return true;
    return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt_held(modifiers) && !ctrl_held(modifiers);
}

std::string dos_key_of_press(SDL_Keycode key, Uint16 modifiers) {
    const bool alt = alt_held(modifiers);
    const bool ctrl = ctrl_held(modifiers);
    if (key == SDLK_TAB && (modifiers & KMOD_SHIFT)) return scan(shift_tab_scan);
    for (const auto& entry : press_keys)
        if (entry.key == key) return entry.plain.empty() ? scan(entry.scan_code) : std::string(entry.plain);
    if (!(modifiers & KMOD_NUM))
        for (const auto& entry : keypad_keys)
            if (entry.key == key) return scan(entry.scan_code);
    if (key >= SDLK_F1 && key <= SDLK_F10) return scan(f1_scan + static_cast<int>(key - SDLK_F1));
    if (key == SDLK_F12) return scan(f12_scan);

    if (alt && ctrl) return {};
    if (alt) {
        const auto code = alt_scan_of(key);
        return code ? scan(*code) : std::string{};
    }
    if (ctrl) {
        if (is_letter(key)) return std::string(1, static_cast<char>(key - SDLK_a + 1));
        if (key == SDLK_SPACE) return " ";
    }
    return {};
}

std::vector<std::string> dos_keys_of_text(std::string_view utf8) {
    std::vector<std::string> keys;
    std::u32string characters;
    if (!decode_utf8(utf8, characters)) return keys;
    for (const char32_t character : characters) {
        // A typed ☺ is byte 1 in CP437, but as a key it would be Ctrl-A.
        if (character < first_printable || character == delete_character) continue;
        const auto byte = unicode_to_cp437(character);
        if (!byte || *byte < first_printable || *byte == delete_character) continue;
        keys.emplace_back(1, static_cast<char>(*byte));
    }
    return keys;
}

}  // namespace prism::window

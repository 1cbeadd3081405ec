// The key table: SDL key codes against the codes a PC keyboard's BIOS gave.
// Printable characters come from SDL's text input, which knows the keyboard
// layout, dead keys and compose; key presses give everything else.
#include "console/window/window_keys.hpp"

#include <array>
#include <optional>

#include "console/bios_keys.hpp"
#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace prism::window {

namespace {
using namespace bios;

struct PressKey {
    SDL_Keycode key;
    std::string_view plain;  // the one byte of a plain key, or empty for an extended one
    ScanCode scan_code;
};
constexpr std::array<PressKey, 16> press_keys = {{
    {SDLK_RETURN, key::enter, 0},
    {SDLK_RETURN2, key::enter, 0},
    {SDLK_KP_ENTER, key::enter, 0},
    {SDLK_ESCAPE, key::escape, 0},
    {SDLK_BACKSPACE, key::backspace, 0},
    {SDLK_TAB, key::tab, 0},
    {SDLK_UP, {}, up},
    {SDLK_DOWN, {}, down},
    {SDLK_LEFT, {}, left},
    {SDLK_RIGHT, {}, right},
    {SDLK_HOME, {}, home},
    {SDLK_END, {}, end},
    {SDLK_PAGEUP, {}, page_up},
    {SDLK_PAGEDOWN, {}, page_down},
    {SDLK_INSERT, {}, insert},
    {SDLK_DELETE, {}, delete_key},
}};

// The keypad without Num Lock is the cursor block; with Num Lock its digits
// arrive as text.
struct KeypadKey {
    SDL_Keycode key;
    ScanCode scan_code;
};
constexpr std::array<KeypadKey, 11> keypad_keys = {{
    {SDLK_KP_8, up}, {SDLK_KP_2, down}, {SDLK_KP_4, left}, {SDLK_KP_6, right}, {SDLK_KP_7, home}, {SDLK_KP_1, end},
    {SDLK_KP_9, page_up}, {SDLK_KP_3, page_down}, {SDLK_KP_0, insert}, {SDLK_KP_PERIOD, delete_key}, {SDLK_KP_5, keypad_centre},
}};

bool is_letter(SDL_Keycode key) { return key >= SDLK_a && key <= SDLK_z; }

// SDL's key codes for the letters, digits, '-' and '=' are their ASCII codes.
std::optional<ScanCode> alt_scan_of_key(SDL_Keycode key) {
    if (key < 0 || key > 0x7F) return std::nullopt;
    return alt_scan_of(key);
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

bool is_screenshot_key(SDL_Keycode key, Uint16 modifiers) {
    return key == SDLK_F12 && !alt_held(modifiers) && !ctrl_held(modifiers) && !(modifiers & KMOD_SHIFT);
}

std::string dos_key_of_press(SDL_Keycode key, Uint16 modifiers) {
    const bool alt = alt_held(modifiers);
    const bool ctrl = ctrl_held(modifiers);
    if (key == SDLK_TAB && (modifiers & KMOD_SHIFT)) return extended_key(shift_tab);
    for (const auto& entry : press_keys) {
        if (entry.key != key) continue;
        if (entry.plain.empty() && (ctrl || (modifiers & KMOD_SHIFT)))
            if (const auto long_arrow = long_arrow_of(entry.scan_code)) return extended_key(*long_arrow);
        return entry.plain.empty() ? extended_key(entry.scan_code) : std::string(entry.plain);
    }
    if (!(modifiers & KMOD_NUM))
        for (const auto& entry : keypad_keys)
            if (entry.key == key) return extended_key(entry.scan_code);
    // F11 is the window's own (the full-screen switch).
    if (key >= SDLK_F1 && key <= SDLK_F10) return extended_key(*function_key(1 + static_cast<int>(key - SDLK_F1)));
    if (key == SDLK_F12) return extended_key(f12);

    if (alt && ctrl) return {};
    if (alt) {
        const auto code = alt_scan_of_key(key);
        return code ? extended_key(*code) : std::string{};
    }
    if (ctrl) {
        if (is_letter(key)) return std::string(1, static_cast<char>(ctrl_a + (key - SDLK_a)));
        if (key == SDLK_SPACE) return " ";
    }
    return {};
}

std::vector<std::string> dos_keys_of_text(std::string_view utf8) {
    std::vector<std::string> keys;
    std::u32string characters;
    if (!decode_utf8(utf8, characters)) return keys;
    for (const char32_t character : characters)
        if (const auto byte = typed_key_byte(character)) keys.emplace_back(1, static_cast<char>(*byte));
    return keys;
}

}  // namespace prism::window

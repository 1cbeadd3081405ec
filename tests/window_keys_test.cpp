// Keys in the window: SDL's key presses and typed text must come out as the
// DOS codes the magazine compares, and the window keeps its own two keys.
#include <gtest/gtest.h>

#include "console/keys.hpp"
#include "console/window/window_keys.hpp"
#include "escaped_bytes.hpp"

namespace prism::window {
namespace {

using namespace std::string_view_literals;

TEST(WindowKeys, PressesBecomeDosKeys) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        std::string_view dos;
    };
    const Case cases[] = {
        // plain keys that are not text
        {SDLK_RETURN, KMOD_NONE, key::enter}, {SDLK_KP_ENTER, KMOD_NONE, key::enter}, {SDLK_ESCAPE, KMOD_NONE, key::escape},
        {SDLK_BACKSPACE, KMOD_NONE, key::backspace}, {SDLK_TAB, KMOD_NONE, "\t"}, {SDLK_TAB, KMOD_LSHIFT, "\0\x0f"sv},
        // the cursor block, whatever is held with it
        {SDLK_UP, KMOD_NONE, key::up}, {SDLK_DOWN, KMOD_NONE, key::down}, {SDLK_LEFT, KMOD_NONE, key::left},
        {SDLK_RIGHT, KMOD_NONE, key::right}, {SDLK_RIGHT, KMOD_LSHIFT, key::ctrl_right}, {SDLK_LEFT, KMOD_LCTRL, key::ctrl_left}, {SDLK_HOME, KMOD_NONE, key::home},
        {SDLK_END, KMOD_NONE, key::end}, {SDLK_PAGEUP, KMOD_NONE, key::page_up}, {SDLK_PAGEDOWN, KMOD_NONE, key::page_down},
        {SDLK_INSERT, KMOD_NONE, "\0R"sv}, {SDLK_DELETE, KMOD_NONE, "\0S"sv},
        // the keypad is the cursor block without Num Lock, digits (as text) with it
        {SDLK_KP_8, KMOD_NONE, key::up}, {SDLK_KP_3, KMOD_NONE, key::page_down}, {SDLK_KP_PERIOD, KMOD_NONE, "\0S"sv},
        {SDLK_KP_5, KMOD_NONE, "\0L"sv}, {SDLK_KP_8, KMOD_NUM, ""}, {SDLK_KP_PERIOD, KMOD_NUM, ""},
        // function keys: F1..F10 are 59..68, F12 is 134 (F11 is the window's)
        {SDLK_F1, KMOD_NONE, key::f1}, {SDLK_F2, KMOD_NONE, key::f2}, {SDLK_F3, KMOD_NONE, key::f3},
        {SDLK_F10, KMOD_NONE, "\0D"sv}, {SDLK_F12, KMOD_NONE, "\0\x86"sv},
        // Alt-letters by their key's scan code: Q..P 16..25, A..L 30..38, Z..M 44..50
        {SDLK_b, KMOD_LALT, key::alt_b}, {SDLK_v, KMOD_RALT, key::alt_v}, {SDLK_d, KMOD_LALT | KMOD_LSHIFT, key::alt_d},
        {SDLK_q, KMOD_LALT, "\0\x10"sv}, {SDLK_p, KMOD_LALT, "\0\x19"sv}, {SDLK_a, KMOD_LALT, "\0\x1e"sv},
        {SDLK_l, KMOD_LALT, "\0&"sv}, {SDLK_z, KMOD_LALT, "\0,"sv}, {SDLK_m, KMOD_LALT, "\0" "2"sv},
        {SDLK_1, KMOD_LALT, "\0x"sv}, {SDLK_0, KMOD_LALT, "\0\x81"sv}, {SDLK_EQUALS, KMOD_LALT, "\0\x83"sv},
        // Ctrl-letters are 1..26
        {SDLK_a, KMOD_LCTRL, "\x01"}, {SDLK_c, KMOD_RCTRL, "\x03"}, {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, "\x1a"},
        {SDLK_SPACE, KMOD_LCTRL, " "},
        // what arrives as text instead: printable keys, shifted or not, and
        // AltGr (Mode on X11, Ctrl with Alt on Windows)
        {SDLK_a, KMOD_NONE, ""}, {SDLK_a, KMOD_LSHIFT, ""}, {SDLK_SPACE, KMOD_NONE, ""}, {SDLK_1, KMOD_NONE, ""},
        {SDLK_q, KMOD_RALT | KMOD_MODE, ""}, {SDLK_q, KMOD_LCTRL | KMOD_RALT, ""},
        // lone modifiers and keys DOS never had
        {SDLK_LSHIFT, KMOD_LSHIFT, ""}, {SDLK_LALT, KMOD_LALT, ""}, {SDLK_PRINTSCREEN, KMOD_NONE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " with modifiers " + std::to_string(c.modifiers));
        EXPECT_EQ(testing::escaped(dos_key_of_press(c.key, c.modifiers)), testing::escaped(c.dos));
    }
}

TEST(WindowKeys, TypedTextBecomesCodePage437Bytes) {
    struct Case {
        std::string_view utf8;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"a", {"a"}}, {"Z", {"Z"}}, {" ", {" "}}, {"~", {"~"}},
        {"\xc3\xa9", {"\x82"}},                       // é
        {"\xc3\x84\xc3\xb1", {"\x8e", "\xa4"}},       // Äñ: one key a character
        {"\xc2\xa3", {"\x9c"}},                       // £
        {"\xe2\x82\xac", {}},                         // € is not in code page 437
        {"\xe2\x98\xba", {}},                         // ☺ is byte 1, which as a key would be Ctrl-A
        {"\x7f", {}}, {"\xc3", {}},                   // DEL, and a cut-off sequence
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::escaped(c.utf8));
        EXPECT_EQ(dos_keys_of_text(c.utf8), c.keys);
    }
}

TEST(WindowKeys, TheWindowKeepsF11AndAltEnter) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        bool toggles;
    };
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, true},  {SDLK_F11, KMOD_LSHIFT, true},     {SDLK_RETURN, KMOD_LALT, true},
        {SDLK_KP_ENTER, KMOD_RALT, true}, {SDLK_RETURN, KMOD_NONE, false}, {SDLK_RETURN, KMOD_LCTRL | KMOD_LALT, false},
        {SDLK_F12, KMOD_NONE, false}, {SDLK_x, KMOD_LALT, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " with modifiers " + std::to_string(c.modifiers));
        EXPECT_EQ(is_fullscreen_toggle(c.key, c.modifiers), c.toggles);
    }
}

}  // namespace
}  // namespace prism::window

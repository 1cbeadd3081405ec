// SDL's key events and typed text, turned into the DOS key codes the
// magazine compares against: one byte, or a zero byte and a scan code.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace prism::window {

// The DOS key a key press gives, "" when the press is none (a lone
// modifier, an unknown key) or when its character arrives as typed text
// instead (plain printable keys: see dos_keys_of_text).
std::string dos_key_of_press(SDL_Keycode key, Uint16 modifiers);

// The keys of an SDL_TEXTINPUT event's UTF-8 text, one for every
// character that code page 437 has; other characters are dropped.
std::vector<std::string> dos_keys_of_text(std::string_view utf8);

// The window's own keys, never passed on: F11 and Alt-Enter switch between
// the window and the full screen.
bool is_fullscreen_toggle(SDL_Keycode key, Uint16 modifiers);
// F12 saves a picture of the screen.
bool is_screenshot_key(SDL_Keycode key, Uint16 modifiers);

}  // namespace prism::window

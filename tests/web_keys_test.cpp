// Keys in the browser: the page's key events must come out as the DOS codes
// the magazine compares, and the browser keeps its own shortcuts.
#include <gtest/gtest.h>

#include "console/keys.hpp"
#include "console/web/browser_keys.hpp"
#include "escaped_bytes.hpp"

namespace prism::web {
namespace {

using namespace std::string_view_literals;

enum Held { none = 0, shift = 1, ctrl = 2, alt = 4, meta = 8, alt_graph = 16 };

TEST(BrowserKeys, EventsBecomeDosKeys) {
    struct Case {
        std::string_view key, code;
        int held;
        std::string_view dos;
    };
    const Case cases[] = {
        // plain keys that are no characters
        {"Enter", "Enter", none, key::enter}, {"Enter", "NumpadEnter", none, key::enter},
        {"Escape", "Escape", none, key::escape}, {"Backspace", "Backspace", none, key::backspace},
        {"Tab", "Tab", none, "\t"}, {"Tab", "Tab", shift, "\0\x0f"sv},
        // the cursor block, with Shift too; the keypad without Num Lock names the same keys
        {"ArrowUp", "ArrowUp", none, key::up}, {"ArrowDown", "ArrowDown", none, key::down},
        {"ArrowLeft", "ArrowLeft", none, key::left}, {"ArrowRight", "ArrowRight", shift, key::ctrl_right},
        {"Home", "Home", none, key::home}, {"End", "End", none, key::end},
        {"PageUp", "PageUp", none, key::page_up}, {"PageDown", "PageDown", none, key::page_down},
        {"Insert", "Insert", none, "\0R"sv}, {"Delete", "Delete", none, "\0S"sv},
        {"ArrowUp", "Numpad8", none, key::up}, {"Clear", "Numpad5", none, "\0L"sv}, {"8", "Numpad8", none, "8"},
        // function keys: F1..F10 are 59..68, F12 is 134; F11 is the browser's full screen
        {"F1", "F1", none, key::f1}, {"F2", "F2", none, key::f2}, {"F3", "F3", none, key::f3},
        {"F10", "F10", none, "\0D"sv}, {"F12", "F12", none, "\0\x86"sv}, {"F11", "F11", none, ""},
        // Alt with a key by the key's place: Q..P 16..25, A..L 30..38, Z..M 44..50, digits 120..129
        {"b", "KeyB", alt, key::alt_b}, {"v", "KeyV", alt, key::alt_v}, {"d", "KeyD", alt, key::alt_d},
        {"q", "KeyQ", alt, "\0\x10"sv}, {"m", "KeyM", alt, "\0\x32"sv}, {"B", "KeyB", alt | shift, key::alt_b},
        {"∫", "KeyB", alt, key::alt_b},  // macOS's Option makes a character of it
        {"1", "Digit1", alt, "\0\x78"sv}, {"0", "Digit0", alt, "\0\x81"sv}, {"-", "Minus", alt, "\0\x82"sv},
        {"=", "Equal", alt, "\0\x83"sv}, {",", "Comma", alt, ""},
        // typed characters in code page 437, whatever the layout
        {"a", "KeyA", none, "a"}, {"A", "KeyA", shift, "A"}, {" ", "Space", none, " "}, {"/", "Slash", none, "/"},
        {"é", "KeyE", none, "\x82"}, {"ü", "BracketLeft", none, "\x81"}, {"£", "Digit3", shift, "\x9c"},
        {"@", "KeyQ", ctrl | alt | alt_graph, "@"}, {"€", "KeyE", alt_graph, ""},  // AltGr types; € is not in 437
        {"☺", "KeyX", none, ""}, {"ab", "KeyA", none, ""},  // no control bytes from glyphs, one character a key
        // the browser's own: Ctrl and Meta shortcuts, lone modifiers, composition
        {"r", "KeyR", ctrl, ""}, {"c", "KeyC", ctrl, ""}, {"w", "KeyW", meta, ""}, {"a", "KeyA", ctrl | alt, ""},
        {"Shift", "ShiftLeft", shift, ""}, {"Alt", "AltLeft", alt, ""}, {"Dead", "BracketRight", none, ""},
        {"Process", "KeyA", none, ""}, {"Unidentified", "", none, ""},
    };
    for (const auto& c : cases) {
        const BrowserKey event{c.key, c.code, (c.held & shift) != 0, (c.held & ctrl) != 0, (c.held & alt) != 0,
                               (c.held & meta) != 0, (c.held & alt_graph) != 0};
        EXPECT_EQ(testing::escaped(dos_key_of(event)), testing::escaped(c.dos)) << c.key << " " << c.code << " held " << c.held;
    }
}

}  // namespace
}  // namespace prism::web

// A browser's key events turned into the DOS key codes the magazine compares
// against: one byte, or a zero byte and a scan code. Pure, so every key can
// be checked without a browser.
#pragma once

#include <string>
#include <string_view>

namespace prism::web {

// What the page passes on from a KeyboardEvent: `key` names the key or is
// the character it types (the layout's, with Shift and AltGr applied),
// `code` names the physical key ("KeyX", "Digit1").
struct BrowserKey {
    std::string_view key;
    std::string_view code;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
    bool alt_graph = false;
};

// The DOS key the event gives, "" when it gives none: a lone modifier, a key
// the magazine has no code for, or a combination the browser keeps for
// itself (Ctrl and Meta shortcuts, F11). The page stops the browser's own
// action exactly when this is not empty.
std::string dos_key_of(const BrowserKey& event);

}  // namespace prism::web

// The key table: libtermkey's symbols, function keys and modified
// characters against the codes a PC keyboard's BIOS gave.
#include "console/terminal/key_mapping.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "console/bios_keys.hpp"
#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace prism::terminal {

namespace {
using namespace bios;

// An empty plain text marks the row as an extended key, and only then is scan_code read; rows with
// a plain byte leave it at 0.
struct SymbolKey {
    TermKeySym sym;
    std::string_view plain;  // the one byte of a plain key, or empty for an extended one
    ScanCode scan_code;
};
// Searched from the top by symbol, so order matters only if a symbol is listed twice. The size is
// written out: a new row needs it raised, and a size too large would add blank rows that match
// symbol value 0.
constexpr std::array<SymbolKey, 20> symbol_keys = {{
    {TERMKEY_SYM_ENTER, key::enter, 0},
    {TERMKEY_SYM_KPENTER, key::enter, 0},
    {TERMKEY_SYM_ESCAPE, key::escape, 0},
    {TERMKEY_SYM_TAB, key::tab, 0},
    {TERMKEY_SYM_SPACE, key::space, 0},
    // Terminals send DEL (127) or BS (8) for the Backspace key; both are DOS 8.
    {TERMKEY_SYM_BACKSPACE, key::backspace, 0},
    {TERMKEY_SYM_DEL, key::backspace, 0},
    {TERMKEY_SYM_UP, {}, up},
    {TERMKEY_SYM_DOWN, {}, down},
    {TERMKEY_SYM_LEFT, {}, left},
    {TERMKEY_SYM_RIGHT, {}, right},
    {TERMKEY_SYM_HOME, {}, home},
    {TERMKEY_SYM_FIND, {}, home},  // ESC [ 1 ~ is Home on the Linux console, tmux and rxvt
    {TERMKEY_SYM_END, {}, end},
    {TERMKEY_SYM_SELECT, {}, end},  // ESC [ 4 ~, End there
    {TERMKEY_SYM_PAGEUP, {}, page_up},
    {TERMKEY_SYM_PAGEDOWN, {}, page_down},
    {TERMKEY_SYM_INSERT, {}, insert},
    {TERMKEY_SYM_DELETE, {}, delete_key},
    {TERMKEY_SYM_BEGIN, {}, keypad_centre},
}};

std::string character_key(const TermKeyKey& key) {
    const long character = key.code.codepoint;
    const bool alt = key.modifiers & TERMKEY_KEYMOD_ALT;
    const bool ctrl = key.modifiers & TERMKEY_KEYMOD_CTRL;
    // Alt is settled before Ctrl, so Alt and Ctrl together give no key instead of passing as
    // either one.
    if (alt) {
        if (ctrl) return {};
        const auto code = alt_scan_of(character);
        return code ? extended_key(*code) : std::string{};
    }
    if (ctrl) {
        // Both cases count from ctrl_a, so Ctrl with c or C gives ctrl_a + 2.
        if (character >= 'a' && character <= 'z') return std::string(1, static_cast<char>(ctrl_a + (character - 'a')));
        if (character >= 'A' && character <= 'Z') return std::string(1, static_cast<char>(ctrl_a + (character - 'A')));
        if (character == ' ') return " ";
        return {};
    }
    const auto byte = typed_key_byte(static_cast<char32_t>(character));
    return byte ? std::string(1, static_cast<char>(*byte)) : std::string{};
}

std::string symbol_key(const TermKeyKey& key) {
    // This must come before the table, whose Tab row ignores modifiers and would return a plain
    // Tab.
    if (key.code.sym == TERMKEY_SYM_TAB && (key.modifiers & TERMKEY_KEYMOD_SHIFT)) return extended_key(shift_tab);
    for (const auto& entry : symbol_keys) {
        if (entry.sym != key.code.sym) continue;
        // Ctrl and Shift both ask for the long form of an extended key; one that has none falls
        // through to its ordinary scan code. Alt is not looked at here.
        if (entry.plain.empty() && (key.modifiers & (TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_SHIFT)))
            if (const auto long_arrow = long_arrow_of(entry.scan_code)) return extended_key(*long_arrow);
        return entry.plain.empty() ? extended_key(entry.scan_code) : std::string(entry.plain);
    }
    return {};
}

std::string function_key(int number) {
    // The bios:: is needed: without it the name would mean this function itself. Only the number
    // arrives, so Shift and F1 gives the same key as F1.
    const auto code = bios::function_key(number);
    return code ? extended_key(*code) : std::string{};
}
}  // namespace

std::string dos_key_of(const TermKeyKey& key) {
    // The type says which member of the key.code union holds the value, so each helper may run
    // only for its own type.
    switch (key.type) {
    case TERMKEY_TYPE_UNICODE: return character_key(key);
    case TERMKEY_TYPE_KEYSYM: return symbol_key(key);
    case TERMKEY_TYPE_FUNCTION: return function_key(key.code.number);
    default: return {};
    }
}

}  // namespace prism::terminal

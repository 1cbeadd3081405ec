// The key table: libtermkey's symbols, function keys and modified
// characters against the codes a PC keyboard's BIOS gave.
#include "console/terminal/key_mapping.hpp"

#include <array>
#include <optional>
#include <string_view>

#include "console/cp437.hpp"

namespace prism::terminal {

namespace {
constexpr char extended = '\0';
constexpr int delete_byte = 127;

std::string scan(int code) { return std::string{extended, static_cast<char>(code)}; }

struct SymbolKey {
    TermKeySym sym;
    std::string_view plain;  // the one byte of a plain key, or empty for an extended one
    int scan_code;
};
constexpr std::array<SymbolKey, 20> symbol_keys = {{
    {TERMKEY_SYM_ENTER, "\r", 0},
    {TERMKEY_SYM_KPENTER, "\r", 0},
    {TERMKEY_SYM_ESCAPE, "\x1b", 0},
    {TERMKEY_SYM_TAB, "\t", 0},
    {TERMKEY_SYM_SPACE, " ", 0},
    // Terminals send DEL (127) or BS (8) for the Backspace key; both are DOS 8.
    {TERMKEY_SYM_BACKSPACE, "\b", 0},
    {TERMKEY_SYM_DEL, "\b", 0},
    {TERMKEY_SYM_UP, {}, 72},
    {TERMKEY_SYM_DOWN, {}, 80},
    {TERMKEY_SYM_LEFT, {}, 75},
    {TERMKEY_SYM_RIGHT, {}, 77},
    {TERMKEY_SYM_HOME, {}, 71},
    {TERMKEY_SYM_FIND, {}, 71},  // ESC [ 1 ~ is Home on the Linux console, tmux and rxvt
    {TERMKEY_SYM_END, {}, 79},
    {TERMKEY_SYM_SELECT, {}, 79},  // ESC [ 4 ~, End there
    {TERMKEY_SYM_PAGEUP, {}, 73},
    {TERMKEY_SYM_PAGEDOWN, {}, 81},
    {TERMKEY_SYM_INSERT, {}, 82},
    {TERMKEY_SYM_DELETE, {}, 83},
    {TERMKEY_SYM_BEGIN, {}, 76},  // keypad 5
}};
constexpr int shift_tab_scan = 15;

// F1..F10 are 59..68; F11 and F12 came later and got 133 and 134.
constexpr int f1_scan = 59;
constexpr std::array<int, 2> f11_f12_scan = {133, 134};

// Alt with a letter gives the letter key's scan code, which follows the
// keyboard's rows: Q..P are 16..25, A..L 30..38, Z..M 44..50.
constexpr std::array<int, 26> letter_scan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A..M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N..Z
};
// Alt with 1..9, 0 gives 120..129; Alt with - and = 130 and 131.
constexpr int alt_one_scan = 120;
constexpr int alt_minus_scan = 130, alt_equals_scan = 131;

std::optional<int> alt_scan_of(long character) {
    if (character >= 'a' && character <= 'z') return letter_scan[static_cast<std::size_t>(character - 'a')];
    if (character >= 'A' && character <= 'Z') return letter_scan[static_cast<std::size_t>(character - 'A')];
    if (character >= '1' && character <= '9') return alt_one_scan + static_cast<int>(character - '1');
    if (character == '0') return alt_one_scan + 9;
    if (character == '-') return alt_minus_scan;
    if (character == '=') return alt_equals_scan;
    return std::nullopt;
}

std::string character_key(const TermKeyKey& key) {
    const long character = key.code.codepoint;
    const bool alt = key.modifiers & TERMKEY_KEYMOD_ALT;
    const bool ctrl = key.modifiers & TERMKEY_KEYMOD_CTRL;
    if (alt) {
        if (ctrl) return {};
        const auto code = alt_scan_of(character);
        return code ? scan(*code) : std::string{};
    }
    if (ctrl) {
        if (character >= 'a' && character <= 'z') return std::string(1, static_cast<char>(character - 'a' + 1));
        if (character >= 'A' && character <= 'Z') return std::string(1, static_cast<char>(character - 'A' + 1));
        if (character == ' ') return " ";
        return {};
    }
    const auto byte = unicode_to_cp437(static_cast<char32_t>(character));
    // A typed ☺ is byte 1 in CP437, but as a key it would be Ctrl-A.
    if (!byte || *byte < ' ' || *byte == delete_byte) return {};
    return std::string(1, static_cast<char>(*byte));
}

std::string symbol_key(const TermKeyKey& key) {
    if (key.code.sym == TERMKEY_SYM_TAB && (key.modifiers & TERMKEY_KEYMOD_SHIFT)) return scan(shift_tab_scan);
    for (const auto& entry : symbol_keys)
        if (entry.sym == key.code.sym) return entry.plain.empty() ? scan(entry.scan_code) : std::string(entry.plain);
    return {};
}

std::string function_key(int number) {
    if (number >= 1 && number <= 10) return scan(f1_scan + number - 1);
    if (number == 11 || number == 12) return scan(f11_f12_scan[static_cast<std::size_t>(number - 11)]);
    return {};
}
}  // namespace

std::string dos_key_of(const TermKeyKey& key) {
    switch (key.type) {
    case TERMKEY_TYPE_UNICODE: return character_key(key);
    case TERMKEY_TYPE_KEYSYM: return symbol_key(key);
    case TERMKEY_TYPE_FUNCTION: return function_key(key.code.number);
    default: return {};
    }
}

}  // namespace prism::terminal

// The PC keyboard as its BIOS reported it: a plain key is one byte (its ASCII
// code); an extended key is a zero byte followed by the key's scan code.
// Every backend maps its own events onto these codes, and the magazine's key
// names (keys.hpp) are made from them.
#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>

namespace prism::bios {

// --- plain keys ---
inline constexpr char backspace = '\b';
inline constexpr char tab = '\t';
inline constexpr char enter = '\r';
inline constexpr char escape = '\x1b';
inline constexpr char space = ' ';
inline constexpr char ctrl_c = '\x03';
inline constexpr char ctrl_z = '\x1a';
// Ctrl with a letter gives the letter's place in the alphabet: Ctrl-A is 1.
inline constexpr char ctrl_a = '\x01';

// A program ended by Ctrl-C ends with the status a shell shows for SIGINT.
inline constexpr int interrupted_status = 128 + SIGINT;

// --- extended keys ---
inline constexpr char extended_prefix = '\0';

using ScanCode = std::uint8_t;

inline constexpr ScanCode shift_tab = 15;
inline constexpr ScanCode home = 71;
inline constexpr ScanCode up = 72;
inline constexpr ScanCode page_up = 73;
inline constexpr ScanCode left = 75;
inline constexpr ScanCode keypad_centre = 76;  // keypad 5 without Num Lock
inline constexpr ScanCode right = 77;
inline constexpr ScanCode end = 79;
inline constexpr ScanCode down = 80;
inline constexpr ScanCode page_down = 81;
inline constexpr ScanCode insert = 82;
// Ctrl with Left or Right: a word (or, in the art viewer, a screen) at a time.
inline constexpr ScanCode ctrl_left = 115;
inline constexpr ScanCode ctrl_right = 116;
inline constexpr ScanCode delete_key = 83;

// F1..F10 are 59..68; F11 and F12 came later and got 133 and 134.
inline constexpr ScanCode f1 = 59;
inline constexpr ScanCode f2 = 60;
inline constexpr ScanCode f3 = 61;
inline constexpr ScanCode f11 = 133;
inline constexpr ScanCode f12 = 134;

// Left and Right held with Ctrl or Shift move a long way: the BIOS gives Ctrl's
// codes, and Shift, which the BIOS leaves as plain arrows, is taken the same.
constexpr std::optional<ScanCode> long_arrow_of(ScanCode arrow) {
    if (arrow == left) return ctrl_left;
    if (arrow == right) return ctrl_right;
    return std::nullopt;
}

constexpr std::optional<ScanCode> function_key(int number) {
    if (number >= 1 && number <= 10) return static_cast<ScanCode>(f1 + number - 1);
    if (number == 11) return f11;
    if (number == 12) return f12;
    return std::nullopt;
}

// Alt with a letter gives the letter key's scan code, which follows the
// keyboard's rows: Q..P are 16..25, A..L 30..38, Z..M 44..50.
inline constexpr std::array<ScanCode, 26> letter_scan = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A..M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N..Z
};
// Alt with 1..9, 0 gives 120..129; Alt with - and = 130 and 131.
inline constexpr ScanCode alt_one = 120;
inline constexpr ScanCode alt_minus = 130;
inline constexpr ScanCode alt_equals = 131;

constexpr ScanCode alt_letter(char upper_case_letter) {
    return letter_scan[static_cast<std::size_t>(upper_case_letter - 'A')];
}

// The scan code Alt gives with an ASCII letter (either case), digit, '-' or
// '='; nothing for any other character.
constexpr std::optional<ScanCode> alt_scan_of(long character) {
    if (character >= 'a' && character <= 'z') return letter_scan[static_cast<std::size_t>(character - 'a')];
    if (character >= 'A' && character <= 'Z') return letter_scan[static_cast<std::size_t>(character - 'A')];
    if (character >= '1' && character <= '9') return static_cast<ScanCode>(alt_one + (character - '1'));
    if (character == '0') return static_cast<ScanCode>(alt_one + 9);
    if (character == '-') return alt_minus;
    if (character == '=') return alt_equals;
    return std::nullopt;
}

// The two bytes of an extended key, as a constant (keys.hpp) or a string.
template <ScanCode Code>
inline constexpr std::array<char, 2> extended_bytes = {extended_prefix, static_cast<char>(Code)};

inline std::string extended_key(ScanCode code) { return {extended_prefix, static_cast<char>(code)}; }

}  // namespace prism::bios

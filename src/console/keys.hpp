// The DOS key codes the magazine reacts to, as poll_key() returns them
// (already upper-cased: compare next_key() against these).
#pragma once

#include <array>
#include <string_view>

#include "console/bios_keys.hpp"

namespace prism::key {

namespace detail {
// Gives each key byte an array with static storage, because the views below only point at their
// bytes: a view of an array local to plain() would dangle as soon as the function returned.
template <char Byte>
inline constexpr std::array<char, 1> plain_bytes = {Byte};

// The length is passed explicitly because the array holds one byte and no terminating zero; a view
// made from the pointer alone would read past it.
template <char Byte>
constexpr std::string_view plain() { return {plain_bytes<Byte>.data(), plain_bytes<Byte>.size()}; }

// Works like plain(), but over the bytes kept for a scan code. The explicit length matters more
// here: an extended key starts with a zero byte, so a length counted as for a C string would be 0
// and every such key would compare equal to "", which poll_key() returns when nothing is waiting.
template <bios::ScanCode Code>
constexpr std::string_view extended() { return {bios::extended_bytes<Code>.data(), bios::extended_bytes<Code>.size()}; }
}  // namespace detail

inline constexpr std::string_view enter = detail::plain<bios::enter>();
inline constexpr std::string_view escape = detail::plain<bios::escape>();
inline constexpr std::string_view space = detail::plain<bios::space>();
inline constexpr std::string_view backspace = detail::plain<bios::backspace>();
inline constexpr std::string_view tab = detail::plain<bios::tab>();

inline constexpr std::string_view up = detail::extended<bios::up>();
inline constexpr std::string_view down = detail::extended<bios::down>();
inline constexpr std::string_view left = detail::extended<bios::left>();
inline constexpr std::string_view right = detail::extended<bios::right>();
inline constexpr std::string_view ctrl_left = detail::extended<bios::ctrl_left>();
inline constexpr std::string_view ctrl_right = detail::extended<bios::ctrl_right>();
inline constexpr std::string_view home = detail::extended<bios::home>();
inline constexpr std::string_view end = detail::extended<bios::end>();
inline constexpr std::string_view page_up = detail::extended<bios::page_up>();
inline constexpr std::string_view page_down = detail::extended<bios::page_down>();
inline constexpr std::string_view f1 = detail::extended<bios::f1>();
inline constexpr std::string_view f2 = detail::extended<bios::f2>();
inline constexpr std::string_view f3 = detail::extended<bios::f3>();
// Alt with a letter arrives as an extended key, so it never compares equal to the plain letter.
inline constexpr std::string_view alt_b = detail::extended<bios::alt_letter('B')>();
inline constexpr std::string_view alt_v = detail::extended<bios::alt_letter('V')>();
inline constexpr std::string_view alt_d = detail::extended<bios::alt_letter('D')>();

// Ctrl-C: the interrupt, which a backend turns into the program's end.
inline constexpr std::string_view interrupt = detail::plain<bios::ctrl_c>();
// Ctrl-Z: the suspend, which the terminal backend turns into a stop.
inline constexpr std::string_view suspend = detail::plain<bios::ctrl_z>();

}  // namespace prism::key

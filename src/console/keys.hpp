// The DOS key codes the magazine reacts to, as poll_key() returns them
// (already upper-cased: compare next_key() against these).
#pragma once

#include <string_view>

namespace prism::key {

using namespace std::string_view_literals;

inline constexpr std::string_view enter = "\r"sv;
inline constexpr std::string_view escape = "\x1b"sv;
inline constexpr std::string_view space = " "sv;
inline constexpr std::string_view backspace = "\b"sv;

inline constexpr std::string_view up = "\0H"sv;
inline constexpr std::string_view down = "\0P"sv;
inline constexpr std::string_view left = "\0K"sv;
inline constexpr std::string_view right = "\0M"sv;
inline constexpr std::string_view home = "\0G"sv;
inline constexpr std::string_view end = "\0O"sv;
inline constexpr std::string_view page_up = "\0I"sv;
inline constexpr std::string_view page_down = "\0Q"sv;
inline constexpr std::string_view f1 = "\0;"sv;
inline constexpr std::string_view f2 = "\0<"sv;
inline constexpr std::string_view f3 = "\0="sv;
inline constexpr std::string_view alt_b = "\0" "0"sv;
inline constexpr std::string_view alt_v = "\0/"sv;
inline constexpr std::string_view alt_d = "\0 "sv;

}  // namespace prism::key

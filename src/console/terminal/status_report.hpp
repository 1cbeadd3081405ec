// The terminal's own word that it has taken a frame: a device status request
// (CSI 5 n) after the frame, answered with CSI 0 n once the terminal has read
// everything before it. Unlike a write that returned, the answer also counts
// what waits in the kernel, a pseudo-terminal or the network. The key reader
// counts the answers (TerminalAnswers::status_reports), in whatever pieces
// they come.
#pragma once

#include <string_view>

namespace prism::terminal {

inline constexpr std::string_view status_request = "\x1b[5n";
inline constexpr std::string_view status_reply = "\x1b[0n";

}  // namespace prism::terminal

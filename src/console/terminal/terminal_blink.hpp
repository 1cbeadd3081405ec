// The blink clock. The VGA card blinks attribute bit 7 at about 1.9 Hz:
// 16 frames on, 16 off at 60 Hz, some 267 ms each. Terminals are left out of
// it (many ignore SGR 5); the backend redraws the cells itself.
#pragma once

#include <chrono>

namespace prism::terminal {

inline constexpr std::chrono::milliseconds blink_half_period{267};

// Blinking cells show their glyph in the first half of every period.
constexpr bool blink_visible(std::chrono::steady_clock::duration since_start) {
    return (since_start / blink_half_period) % 2 == 0;
}

// The time (since start) of the next change of phase after `since_start`.
constexpr std::chrono::steady_clock::duration next_blink_change(std::chrono::steady_clock::duration since_start) {
    return (since_start / blink_half_period + 1) * std::chrono::steady_clock::duration(blink_half_period);
}

}  // namespace prism::terminal

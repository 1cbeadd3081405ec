// The window's blink clock: a VGA card blinks attribute bit 7 every 16
// frames at 60 Hz, some 267 ms on and 267 ms off, and its cursor at about
// the same rate (near 2 Hz). Both count from the moment the window opened.
#pragma once

#include <chrono>

#include "console/platform.hpp"
#include "console/window/canvas.hpp"

namespace prism::window {

inline constexpr std::chrono::milliseconds character_blink_half_period{267};
inline constexpr std::chrono::milliseconds cursor_blink_half_period{267};

// The phase `since_start` after the window opened: blinking cells and the
// cursor both show in the first half of each period.
constexpr BlinkPhase blink_phase_at(Clock::duration since_start) {
    return {(since_start / character_blink_half_period) % 2 == 0, (since_start / cursor_blink_half_period) % 2 == 0};
}

// The first moment (since start) after `since_start` when either phase changes.
constexpr Clock::duration next_blink_change(Clock::duration since_start) {
    const Clock::duration characters = (since_start / character_blink_half_period + 1) * Clock::duration(character_blink_half_period);
    const Clock::duration cursor = (since_start / cursor_blink_half_period + 1) * Clock::duration(cursor_blink_half_period);
    return characters < cursor ? characters : cursor;
}

}  // namespace prism::window

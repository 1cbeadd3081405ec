// The one pacing primitive. A delay of `count` presents the screen and then
// waits `count` ticks of real time.
#pragma once

#include <chrono>

namespace prism {

// One tick of delay. A fade is 22 steps of 200 ticks: 4400 x 75 us = 0.33 s.
// The intro's 375 ticks a row scroll its 315 rows in about nine seconds.
inline constexpr std::chrono::microseconds delay_tick{75};

void delay(long count);

}  // namespace prism

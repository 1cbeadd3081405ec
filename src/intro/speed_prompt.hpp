// The intro's scroll-speed prompt (F2 on the main menu): the box, the answer
// line and the reading of the answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace prism {

inline constexpr int slowest_scroll_speed = 20;
inline constexpr int default_scroll_speed = 7;  // what a blank or unreadable answer means

// The number an answer line starts with, as a line input's numeric value:
// after leading spaces an optional sign, digits and an optional fraction;
// whatever follows is ignored, and a line that does not start with a number
// is 0. Rounded to the nearest integer, halves to even. Nothing when the
// value does not fit 16 bits.
std::optional<std::int16_t> answer_value(std::string_view answer);

// The scroll speed 1..20 an answer asks for (0 means the default, 7);
// nothing when the answer is out of range and has to be asked again.
std::optional<int> scroll_speed_from_answer(std::string_view answer);

// Shows the prompt, fades it in and asks until the answer is in range.
int ask_scroll_speed();

}  // namespace prism

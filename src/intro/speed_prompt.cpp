// The scroll-speed prompt: the box at row 2, column 5 with its answer field
// on row 3, and the reading of what was typed there.
#include "intro/speed_prompt.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "console/console.hpp"
#include "screen/image.hpp"
#include "screen/images/images.hpp"
#include "screen/palette.hpp"

namespace prism {

namespace {

constexpr int prompt_offset = 168;  // row 2, column 5
constexpr int prompt_colour = 7;
constexpr int answer_row = 3;
constexpr int answer_column = 56;
// The wipe starts a column before the answer and runs past the box, so
// whatever a long answer echoed beyond the box goes too.
constexpr int wipe_column = 55;
constexpr int wipe_width = 23;
constexpr int complaint_colour = 3;
constexpr std::string_view complaint = "       I said between 1 and 20 you dumbshit...";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int16_t> answer_value(std::string_view answer) {
    std::size_t at = answer.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0;
    const bool negative = answer[at] == '-';
    if (answer[at] == '-' || answer[at] == '+') ++at;

    // The whole part stops growing once it is past any 16-bit value, so a
    // line of a hundred digits is simply out of range.
    constexpr long past_16_bits = 100000;
    long whole = 0;
    bool any_digit = false;
    for (; at < answer.size() && is_digit(answer[at]); ++at) {
        whole = std::min(whole * 10 + (answer[at] - '0'), past_16_bits);
        any_digit = true;
    }
    // Rounding needs only the first fraction digit and whether any later one
    // is not zero; deciding on the digits keeps "2.5" exactly a half.
    int first_fraction_digit = 0;
    bool later_digits_nonzero = false;
    if (at < answer.size() && answer[at] == '.') {
        ++at;
        if (at < answer.size() && is_digit(answer[at])) {
            first_fraction_digit = answer[at++] - '0';
            any_digit = true;
        }
        for (; at < answer.size() && is_digit(answer[at]); ++at) later_digits_nonzero |= answer[at] != '0';
    }
    if (!any_digit) return 0;

    const bool round_up = first_fraction_digit > 5 ||
                          (first_fraction_digit == 5 && (later_digits_nonzero || whole % 2 == 1));
    const long value = (whole + (round_up ? 1 : 0)) * (negative ? -1 : 1);
    if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::optional<int> scroll_speed_from_answer(std::string_view answer) {
    const auto value = answer_value(answer);
    if (!value) return std::nullopt;
    const int speed = *value == 0 ? default_scroll_speed : *value;
    if (speed < 1 || speed > slowest_scroll_speed) return std::nullopt;
    return speed;
}

int ask_scroll_speed() {
    draw_image(SpeedPrompt(), prompt_offset);
    fade_in();
    for (;;) {
        set_colour(prompt_colour, 0);
        locate(answer_row, wipe_column);
        print(std::string(wipe_width, ' '), semicolon);
        draw_image(SpeedPrompt(), prompt_offset);
        locate(answer_row, answer_column);
        if (const auto speed = scroll_speed_from_answer(input_line())) return *speed;
        set_colour(complaint_colour);
        locate(1, 1);
        print(complaint, newline);
    }
}

}  // namespace prism

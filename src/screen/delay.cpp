#include "screen/delay.hpp"

#include "console/console.hpp"

namespace prism {

namespace {
// Back-to-back delays run against one running deadline, so the time spent
// presenting a frame is taken out of the wait instead of added to it. After a
// real pause (waiting for a key) the deadline starts afresh from now.
Clock::time_point running_deadline{};
constexpr auto catch_up_limit = std::chrono::milliseconds(50);
}  // namespace

void delay(long count) {
    if (count < 1) return;
    present();
    const auto now = platform().now();
    if (running_deadline + catch_up_limit < now || running_deadline > now + catch_up_limit) running_deadline = now;
    running_deadline += count * delay_tick;
    platform().wait_until(running_deadline);
}

}  // namespace prism

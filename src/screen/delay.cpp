#include "screen/delay.hpp"

#include "console/console.hpp"

namespace prism {

namespace {
// Back-to-back delays run against one running deadline, so the time spent
// presenting a frame is taken out of the wait instead of added to it. After a
// real pause (waiting for a key) the deadline starts afresh from now.
Clock::time_point running_deadline{};
bool deadline_running = false;
constexpr auto catch_up_limit = std::chrono::milliseconds(50);
}  // namespace

void restart_delay_clock() { deadline_running = false; }

void delay(long count) {
    if (count < 1) return;
    present();
    const auto now = platform().now();
    if (!deadline_running || running_deadline + catch_up_limit < now || running_deadline > now + catch_up_limit)
        running_deadline = now;
    deadline_running = true;
    running_deadline += count * delay_tick;
    platform().wait_until(running_deadline);
}

}  // namespace prism

#include "console/delay.hpp"

#include "console/console.hpp"
#include "console/console_state.hpp"

namespace prism {

namespace {
constexpr auto catch_up_limit = std::chrono::milliseconds(50);
}  // namespace

// Back-to-back delays run against one running deadline, so the time spent
// presenting a frame is taken out of the wait instead of added to it. After a
// real pause (waiting for a key) the deadline starts afresh from now, and so
// does the first delay on a newly attached platform, whose clock is its own.
void delay(long count) {
    if (count < 1) return;
    present();
    auto& pacing = detail::console_state().pacing;
    const auto now = platform().now();
    if (!pacing.running || pacing.deadline + catch_up_limit < now || pacing.deadline > now + catch_up_limit)
        pacing.deadline = now;
    pacing.running = true;
    pacing.deadline += count * delay_tick;
    platform().wait_until(pacing.deadline);
}

}  // namespace prism

/*
 * Works out the local time since midnight: hours, minutes and seconds come from the local calendar
 * time, the fraction from the same clock reading, so 13:05:07.25 gives 47107.25 seconds.
 */
#include "console/platform.hpp"

#include <ctime>

namespace prism {

Clock::duration Platform::time_of_day() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto since_epoch = now.time_since_epoch();
    const auto fraction = since_epoch - std::chrono::floor<std::chrono::seconds>(since_epoch);
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::hours(local.tm_hour) + std::chrono::minutes(local.tm_min) +
        std::chrono::seconds(local.tm_sec) + fraction);
}

}  // namespace prism

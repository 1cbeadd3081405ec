// The console's other services: time of day, random numbers, the beep, and
// the end of the program.
#include <chrono>
#include <cstring>
#include <random>

#include "console/console.hpp"
#include "console/console_state.hpp"

namespace prism {

namespace {
std::mt19937& generator() { return detail::console_state().random_generator; }
}  // namespace

float seconds_since_midnight() {
    return static_cast<float>(std::chrono::duration<double>(platform().time_of_day()).count());
}

void seed_random(float seed) {
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof seed);
    std::memcpy(&bits, &seed, sizeof bits);
    generator().seed(bits);
}

float random_fraction() {
    // 24 random bits make every float of [0, 1) with that spacing equally likely.
    return static_cast<float>(generator()() >> 8) / 16777216.0f;
}

void sound(double frequency, double ticks) { platform().beep(frequency, ticks); }

void end_program() {
    close_all_files();
    throw ProgramEnd(0, true);
}

}  // namespace prism

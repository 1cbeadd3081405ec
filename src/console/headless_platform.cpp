/*
 * Plays a scripted run on a virtual clock and logs what the program shows. Keys sit in one queue
 * in the order pushed, and polling hands over the front key once the clock has reached its time.
 * Only the two waits move the clock, and never backwards, so a run needs no real time.
 */
#include "console/headless_platform.hpp"

namespace prism {

namespace {
constexpr Clock::duration one_day = std::chrono::hours(24);
}  // namespace

void HeadlessPlatform::push_key(std::string_view key) { keys_.push_back({Clock::duration{}, std::string(key)}); }

void HeadlessPlatform::type(std::string_view text) {
    for (char c : text) push_key(std::string_view(&c, 1));
}

void HeadlessPlatform::push_key_at(Clock::duration at, std::string_view key) {
    keys_.push_back({at, std::string(key)});
}

void HeadlessPlatform::present(const Model& model) {
    ++presents;
    last_presented = model;
    if (keep_frames) frames.push_back(model);
}

void HeadlessPlatform::scroll_hint(int top, int bottom, bool up) { scrolls.push_back({top, bottom, up}); }

std::string HeadlessPlatform::poll_key() {
    // Only the front key is looked at: an untimed key pushed behind one due at 5 s also waits
    // until 5 s.
    if (keys_.empty() || keys_.front().at > elapsed_) return {};
    auto key = std::move(keys_.front().key);
    keys_.pop_front();
    return key;
}

void HeadlessPlatform::wait_for_input() {
    if (keys_.empty()) throw ScriptExhausted();
    if (keys_.front().at > elapsed_) elapsed_ = keys_.front().at;
}

void HeadlessPlatform::wait_until(Clock::time_point deadline) {
    const auto target = deadline - Clock::time_point{};
    waits.push_back(target > elapsed_ ? target - elapsed_ : Clock::duration{});
    if (target > elapsed_) elapsed_ = target;
}

Clock::duration HeadlessPlatform::time_of_day() {
    // Set to 23 h at clock 0, midnight_ is -23 h; two hours later 25 h % 24 h reads 1 h.
    const auto since = (elapsed_ - midnight_) % one_day;
    return since < Clock::duration{} ? since + one_day : since;
}

void HeadlessPlatform::set_time_of_day(Clock::duration since_midnight) { midnight_ = elapsed_ - since_midnight; }

}  // namespace prism

/*
 * Keeps the shown picture in step with the last presented model and with the blink clock, and
 * hands out queued keys. Every paint goes through the painter, and show_cells runs only when some
 * cell changed. The waiting loops take events, repaint, then sleep no later than the next blink
 * change. Phases and wake times both count from epoch_, so they agree.
 */
#include "console/vga/vga_platform.hpp"

#include <algorithm>
#include <utility>

namespace prism::vga {

VgaPlatform::VgaPlatform(ClockSource clock) : clock_(std::move(clock)), epoch_(now()) {}

Clock::time_point VgaPlatform::now() { return clock_ ? clock_() : Clock::now(); }

void VgaPlatform::paint(const Model& model) {
    const auto spans = painter_.paint(model, phase_of(model, now() - epoch_));
    if (!spans.empty()) show_cells(spans);
}

void VgaPlatform::refresh() {
    // Passes a copy because painting overwrites the painter's own model, which `drawn` points to.
    if (const Model* drawn = painter_.drawn()) paint(Model(*drawn));
}

std::optional<Clock::time_point> VgaPlatform::next_change() {
    const Model* drawn = painter_.drawn();
    if (!drawn) return std::nullopt;
    const auto change = next_picture_change(*drawn, now() - epoch_);
    if (!change) return std::nullopt;
    return epoch_ + *change;
}

void VgaPlatform::present(const Model& model) { paint(model); }

void VgaPlatform::scroll_hint(int, int, bool) {}

std::string VgaPlatform::poll_key() {
    take_events();
    refresh();
    if (keys_.empty()) return {};
    auto key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void VgaPlatform::wait_for_input() {
    for (;;) {
        take_events();
        if (!keys_.empty()) return;
        refresh();
        const auto wake = next_change();
        // Without blinking or a cursor there is no wake time to give, so the sleep gets none.
        sleep(wake ? std::optional(*wake - now()) : std::nullopt);
    }
}

void VgaPlatform::wait_until(Clock::time_point deadline) {
    for (;;) {
        take_events();
        refresh();
        // Read once, so the time tested is the time subtracted. A deadline already past still gets
        // one round of events and repainting.
        const auto at = now();
        if (at >= deadline) return;
        auto wake = deadline;
        if (const auto change = next_change()) wake = std::min(wake, *change);
        sleep(wake - at);
    }
}

void VgaPlatform::offer_hot_areas(const HotAreas& areas) {
    for (auto& key : pointer_.offer(areas)) queue_key(keys_, std::move(key));
}

int VgaPlatform::point(const Pointer& pointer) {
    int queued = 0;
    // Whether keys were waiting is settled before the loop queues its own.
    for (auto& key : pointer_.take(pointer, !keys_.empty())) queued += queue_key(keys_, std::move(key)) ? 1 : 0;
    return queued;
}

void VgaPlatform::beep(double frequency, double ticks) {
    if (frequency <= 0 || ticks <= 0) return;
    play_tone(frequency, tone_seconds(ticks));
}

}  // namespace prism::vga

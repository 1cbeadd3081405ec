// The link pacer's rules.
#include "console/terminal/link_pacer.hpp"

#include <algorithm>

#include "console/vga/vga.hpp"

namespace prism::terminal {

namespace {
using Seconds = std::chrono::duration<double>;
// How long an answer may take beyond carrying the frame: a round trip over
// a busy network.
constexpr auto answer_slack = std::chrono::seconds(1);
// While the link's speed is unknown, a frame is given the time it takes at
// 2400 baud.
constexpr double slowest_bytes_per_second = 240;
// Once the queue has drained, the answer is on its way back: it may take
// the round trip and no more.
constexpr auto answer_after_drain = std::chrono::milliseconds(1000);
// Frames smaller than this go by too fast for their time to tell the link's speed.
constexpr std::size_t bytes_for_speed = 512;
// A kernel wakes a writer once this much room is free (a tty's WAKEUP_CHARS).
constexpr std::size_t bytes_for_room = 256;
constexpr int give_ups_before_silence = 2;
constexpr auto animation_patience = std::chrono::seconds(1);
// What an unknown link is taken to carry when pricing its animation frames.
constexpr double unknown_link_bytes_per_second = 960;
constexpr int all_fade_levels = palette_levels - 1;  // the levels between black and full
}  // namespace

void LinkPacer::learn(double sample) {
    bytes_per_second_ = bytes_per_second_ ? (*bytes_per_second_ + sample) / 2 : sample;
}

void LinkPacer::frame_sent(std::size_t bytes, Clock::time_point now) {
    ++requests_;
    sent_at_ = now;
    frame_bytes_ = bytes;
    frame_measurable_ = bytes >= bytes_for_speed;
    const double rate = bytes_per_second_.value_or(slowest_bytes_per_second);
    // Half as long again as the frame takes, once the speed is known.
    const double margin = bytes_per_second_ ? 1.5 : 1.0;
    due_ = now + answer_slack + std::chrono::duration_cast<Clock::duration>(Seconds(margin * static_cast<double>(bytes) / rate));
    drained_ = false;
}

void LinkPacer::written(std::size_t bytes, Clock::time_point now) {
    // Into an empty queue: its draining starts now.
    if (!queue_known_ || (depth_ == 0 && written_since_ == 0)) depth_at_ = now;
    written_since_ += bytes;
    // What the descriptor takes while it keeps refusing more: the link has
    // carried that much since it first refused.
    if (full_since_) {
        taken_while_full_ += bytes;
        if (taken_while_full_ >= bytes_for_room && now > *full_since_)
            room_sample_ = static_cast<double>(taken_while_full_) / Seconds(now - *full_since_).count();
    }
    reckoned_ = reckoned_depth(now) + bytes;
    reckoned_at_ = now;
}

void LinkPacer::blocked(Clock::time_point now) {
    // Full again straight after: it took exactly what the link carried.
    if (room_sample_ && taken_while_full_ >= bytes_for_speed) {
        learn(*room_sample_);
        room_sample_.reset();
        full_since_.reset();
    }
    if (!full_since_) {
        full_since_ = now;
        taken_while_full_ = 0;
    }
}

void LinkPacer::idle() {
    // Everything went: the room was at least what it took.
    if (room_sample_ && (!bytes_per_second_ || *bytes_per_second_ < *room_sample_)) bytes_per_second_ = room_sample_;
    room_sample_.reset();
    full_since_.reset();
    taken_while_full_ = 0;
}

std::size_t LinkPacer::reckoned_depth(Clock::time_point now) const {
    if (!bytes_per_second_) return 0;
    const double gone = *bytes_per_second_ * Seconds(now - reckoned_at_).count();
    return gone >= static_cast<double>(reckoned_) ? 0 : reckoned_ - static_cast<std::size_t>(gone);
}

void LinkPacer::queue_depth(std::size_t bytes, Clock::time_point now) {
    if (queue_known_) {
        const auto before = depth_ + written_since_;
        const double seconds = Seconds(now - depth_at_).count();
        if (before > bytes && seconds > 0) {
            const auto drained = before - bytes;
            const double sample = static_cast<double>(drained) / seconds;
            if (bytes > 0 && depth_ > 0 && drained >= bytes_for_speed) {
                learn(sample);  // busy all along: the link's own pace
            } else if (bytes == 0 && drained >= bytes_for_speed && (!bytes_per_second_ || *bytes_per_second_ < sample)) {
                bytes_per_second_ = sample;  // emptied some time before now: at least this fast
            }
        }
    }
    queue_known_ = true;
    depth_ = bytes;
    depth_at_ = now;
    written_since_ = 0;
    if (bytes == 0 && !drained_) {
        drained_ = true;
        // Everything is on the wire: the answer needs only the way back.
        due_ = std::min(due_, now + answer_after_drain);
    }
}

void LinkPacer::answer(Clock::time_point now) {
    answering_ = true;
    heard_ = true;
    given_up_in_a_row_ = 0;
    if (answers_ >= requests_) return;  // late, for a request given up on
    ++answers_;
    if (answers_ == requests_ && frame_measurable_) {
        learn(static_cast<double>(frame_bytes_) / std::max(Seconds(now - sent_at_).count(), 1e-4));
        frame_measurable_ = false;
    }
}

std::optional<Clock::time_point> LinkPacer::answer_due() const {
    if (!answering_ || answers_ >= requests_) return std::nullopt;
    return due_;
}

bool LinkPacer::link_free(Clock::time_point now) {
    if (answering_ && answers_ < requests_) {
        if (now < due_) return false;
        // Lost on the way: go on without it.
        answers_ = requests_;
        frame_measurable_ = false;
        if (++given_up_in_a_row_ >= give_ups_before_silence) answering_ = false;
        return true;
    }
    if (queue_known_) return drained_;
    return reckoned_depth(now) == 0;
}

std::optional<Clock::time_point> LinkPacer::next_check(Clock::time_point now) const {
    std::optional<Clock::time_point> at;
    if (const auto due = answer_due()) at = *due;
    if (queue_known_ && !drained_) at = at ? std::min(*at, now + drain_check_interval) : now + drain_check_interval;
    if (!queue_known_ && !answer_due() && reckoned_depth(now) > 0) {
        const auto empty = now + std::chrono::duration_cast<Clock::duration>(
                                     Seconds(static_cast<double>(reckoned_depth(now)) / *bytes_per_second_)) + std::chrono::milliseconds(1);
        at = at ? std::min(*at, empty) : empty;
    }
    return at;
}

bool LinkPacer::skip_frame(std::size_t bytes, Clock::time_point now, bool key_waiting, Clock::time_point unsent_since) const {
    if (bytes == 0 || !slow_link()) return false;
    if (key_waiting) return true;
    const auto cost = Seconds(static_cast<double>(bytes) / bytes_per_second_.value_or(unknown_link_bytes_per_second));
    return now - unsent_since < std::max(cost, Seconds(animation_patience));
}

int LinkPacer::fade_levels(std::size_t level_bytes, Clock::duration fade_time, int fewest) const {
    if (!bytes_per_second_ || level_bytes == 0) return fewest;
    // Black and full are shown anyway; the levels between share the rest.
    const double carried = *bytes_per_second_ * Seconds(fade_time).count() / static_cast<double>(level_bytes);
    const int levels = static_cast<int>(carried) - 1;
    return std::clamp(levels, fewest, all_fade_levels);
}

}  // namespace prism::terminal
